/*
 * Plays arcade level 1 from start to stop on three difficulties and checks the stop status, the
 * result table and the log. The fixture registers a Game scene whose arcade factory builds the
 * mode defined here; the test switches to that scene, then taps in rounds while frames run. The
 * mode listens for the level's stop event and keeps its status and table, which the test polls and
 * reads. The scene must be in place before the fixture can reach the mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "config/Debug.h"
#include "config/Levels.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/levels/SimpleLevel.h"
#include "game/scorers/ArcadeScorer.h"
#include "scenes/Game.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "src/game/animals/AnimalStage.h"

namespace {

using pb::Difficulty;

// Level 1 of the arcade list on the game's own stage, with real foxes, as the
// arcade mode will play it: the stage gets unpaused frames, the level every
// frame; at the level's end the scorer works out the result table.
class LevelOneMode : public pb::GameMode {
public:
    static std::shared_ptr<pb::GameMode> create(const pb::GameOptions& o) {
        auto self = make<LevelOneMode>();
        const auto& definition = *pb::app().config.modes.arcade.level(1);
        const auto difficulty = o.difficulty;
        self->stage = self->own(pb::Environment::create({.id = definition.environment}));
        self->player = self->own(pb::Player::create());
        // Comes after the stage and player because the level's options take both; the environment
        // and the record come from the same definition, so they match.
        self->level = self->own(pb::SimpleLevel::create({.id = 1,
                                                         .difficulty = difficulty,
                                                         .level = {.player = self->player,
                                                                   .definition = definition.record,
                                                                   .environment = self->stage}}));
        self->own(tessomar::ctx().bus.on<pb::LevelStopped>(
            self->callback<LevelOneMode>([](LevelOneMode& m, const pb::LevelStopped& e) {
                m.status = platform::nameOf(e.status);
                // The cast gives null for any other scorer, or for none, and the table then stays
                // empty though the status is set.
                if (auto scorer = std::dynamic_pointer_cast<pb::ArcadeScorer>(e.scorer))
                    m.table = scorer->scoreTableOptions({.canSave = true});
            })));
        return self;
    }
    void enterFrame(const pb::Frame& frame) override {
        // Holding the pointer keeps a destroyed level's object in memory, so it can still be asked
        // whether it is alive.
        if (level->alive()) level->enterFrame(frame);
        if (!frame.paused && stage->alive()) stage->enterFrame(frame);
    }

    std::shared_ptr<pb::Environment> stage;
    std::shared_ptr<pb::Player> player;
    std::shared_ptr<pb::SimpleLevel> level;
    std::string status;
    std::optional<pb::ScoreTableOptions> table;
};

// The game's kinds and sheets, the Game scene with the mode above, and a
// finger that taps every animal it can hurt.
class LevelRun : public pbtest::AnimalStage {
public:
    LevelRun() {
        // The mode brings its own stage and the level its own detector, so the fixture's set goes
        // first.
        spawner->destroy();
        stage->destroy();
        detector->destroy();
        pb::Narrator::mute();
        rt.app().config.debug.noTutorial = true;  // the lessons have tests of their own
        auto& scenes = *rt.app().sceneSwitcher;
        const pb::GameModeFactories modes = {{pb::GameModeId::Arcade, &LevelOneMode::create}};
        // The lambda copies the map, since it runs long after this constructor's locals are gone.
        scenes.registerScene<pb::GameOptions>(
            [modes](const pb::GameOptions& o) { return pb::Game::create(o, modes); });
    }
    // The mute is static and would otherwise outlast this fixture into later tests.
    ~LevelRun() { pb::Narrator::unmute(); }

    LevelOneMode& mode() {
        // Needs the Game scene to be current with this mode in it; otherwise a cast gives null and
        // there is nothing to refer to.
        auto* game = dynamic_cast<pb::Game*>(rt.app().sceneSwitcher->current());
        return *dynamic_cast<LevelOneMode*>(game->gameMode());
    }
    // One tap, held one frame, on each shown animal that can be hurt now.
    void tapAnimals() {
        auto& input = rt.platform().input();
        // Each finger keeps the place where it went down, so it lifts there even if the animal has
        // moved meanwhile.
        std::vector<std::pair<std::uint64_t, tessomar::vec2>> fingers;
        for (const auto& point : mode().stage->spawnPoints) {
            const auto& animal = point->animal;
            if (!animal || !animal->alive() || !animal->vulnerable || animal->hp <= 0) continue;
            const auto at = animal->hitArea().center;
            fingers.emplace_back(input.touchBegan({at.x, at.y}), at);
        }
        rt.frames(1);
        for (const auto& [finger, at] : fingers) input.touchEnded(finger, {at.x, at.y});
        // Gives the game a frame to handle the releases before the caller goes on.
        rt.frames(1);
    }
};

TEST(LevelRun, LevelOneOnEachDifficultyEndsWithAScoreTable) {
    for (const auto difficulty :
         {pb::Difficulty::Easy, pb::Difficulty::Hard, pb::Difficulty::Nightmare}) {
        LevelRun run;
        pb::SceneSwitcher::gotoScene(
            pb::GameOptions{.mode = pb::GameModeId::Arcade, .difficulty = difficulty},
            {.fadeIn = false});
        run.rt.frames(2);
        auto& mode = run.mode();
        // Until the level ends: a tap round every fifth of a second.
        for (int i = 0; i < 60 * 60 && mode.status.empty(); i += 12) {
            // A round is 12 frames, 2 in here and 10 below, which matches the loop's step. The
            // limit of 3600 frames is thus 300 rounds; a level still running then leaves the
            // status empty and fails the first check.
            run.tapAnimals();
            run.rt.frames(10);
        }
        EXPECT_EQ(mode.status, "finish") << pb::difficultyName(difficulty);
        // Asserted because the checks below dereference the table; a failure also skips the
        // remaining difficulties.
        ASSERT_TRUE(mode.table) << pb::difficultyName(difficulty);
        EXPECT_EQ(mode.table->levelId, 1);
        EXPECT_GT(mode.table->kills, 0) << pb::difficultyName(difficulty);
        EXPECT_GT(mode.table->total, 0) << pb::difficultyName(difficulty);
        const auto lines = run.rt.takeLines();
        const auto has = [&](const std::string& start) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test and the line may go on after it.
            return std::any_of(lines.begin(), lines.end(),
                               [&](const auto& l) { return l.rfind(start, 0) == 0; });
        };
        EXPECT_TRUE(has("[Level] Start\tFox")) << pb::difficultyName(difficulty);
        EXPECT_TRUE(has("[Level] Stop level")) << pb::difficultyName(difficulty);
        EXPECT_TRUE(has("[Scorer] Level 1")) << pb::difficultyName(difficulty);
        // Set to anything, even an empty value, this prints the level and scorer lines; the result
        // stays the same.
        if (std::getenv("LEVEL_RUN_LOG"))
            for (const auto& l : lines)
                if (l.rfind("[Level]", 0) == 0 || l.rfind("[Scorer]", 0) == 0)
                    std::printf("%s %s\n", std::string(pb::difficultyName(difficulty)).c_str(),
                                l.c_str());
    }
}

}  // namespace
