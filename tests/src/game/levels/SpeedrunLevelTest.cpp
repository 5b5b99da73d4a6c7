// The speedrun in the Game scene of the whole game: its thirteen waves, its
// progress and the three looks of the stage with the music that follows them
// at the same place of its loop, the spawning rule, the count of the 200, and
// the mode from the walk to the result window and back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "config/Debug.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/items/Hive.h"
#include "game/levels/SpeedrunLevel.h"
#include "game/modes/SpeedrunMode.h"
#include "game/scorers/SpeedrunScoreTable.h"
#include "hud/StageClear.h"
#include "hud/UiEvents.h"
#include "platform/Audio.h"
#include "scenes/Game.h"
#include "src/game/animals/TestAnimals.h"
#include "src/scenes/MenuRun.h"
#include "tessomar/Events.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace {

using nlohmann::json;
using pb::SpeedrunLevel;
using pbtest::MenuRun;

// Checks the wave table as data, then the mode inside the running game, then the hives on a stage
// built by hand. The fixture goes from the title to the Game scene and hands out the mode, whose
// level the tests steer by writing its fields, such as progress, time, delay and
// remainingAnimalCount, instead of playing up to that state. Frames or bus events then make the
// level react, and the result is read from its fields, the log and the music player. Tests that
// write those fields first make sure the level has started.
void straightIn(pb::DebugConfig& d) {
    d.activated = false;
    d.noTransition = true;
    d.noTutorial = true;
}

class SpeedrunTest : public ::testing::Test {
protected:
    // Gives null when a scene is not reached or the scene or mode is of another type, so each
    // caller asserts the result first. The pointer is borrowed from the Game scene and is good
    // only while that scene lives.
    pb::SpeedrunMode* start() {
        if (!run.runTo(pb::SceneId::Title)) return nullptr;
        pb::SceneSwitcher::gotoScene(pb::GameOptions{.mode = pb::GameModeId::Speedrun});
        if (!run.runTo(pb::SceneId::Game)) return nullptr;
        auto* game = run.sceneAs<pb::Game>();
        auto* mode = game ? dynamic_cast<pb::SpeedrunMode*>(game->gameMode()) : nullptr;
        // A short run lets the level start; several tests assert levelStarted right after this.
        if (mode) run.seconds(0.2);
        return mode;
    }
    // Runs until the look's change has played out.
    void settle(SpeedrunLevel& level) {
        // The limit of 600 frames turns a change that never ends into a failed check instead of a
        // hang.
        for (int i = 0; i < 600 && level.timeline; ++i) run.frames(1);
    }
    // Cuts the 19 characters of the prefix, so "[Level] Send wave #3" gives "3". The collected
    // lines are not cleared here, so a later call returns the earlier waves again.
    std::vector<std::string> waveLines() {
        run.collect();
        std::vector<std::string> out;
        for (const auto& l : run.lines)
            if (l.rfind("[Level] Send wave #", 0) == 0) out.push_back(l.substr(19));
        return out;
    }

    // A quick run earns the speedrun's badges: had already, no badge window waits.
    MenuRun run{{.records = {{"badges", pbtest::badgesWith(
                                            {"speedrun_oob", "speedrun_warp", "new_challenger"})}},
                 .debug = straightIn}};
};

TEST(SpeedrunWaves, TwoHundredAnimalsToKillAndTwentyFourPorcupines) {
    const auto& waves = SpeedrunLevel::waves();
    ASSERT_EQ(waves.size(), 13u);
    int animals = 0, porcupines = 0, bosses = 0;
    // w counts from zero, so wave 4 is index 3 in the check on bosses below.
    for (std::size_t w = 0; w < waves.size(); ++w) {
        int bossesHere = 0;
        // Each line adds to one of two sums by its preset, and only porcupine lines may have
        // costumes.
        for (const auto& line : waves[w]) {
            (line.preset == "porcupine" ? porcupines : animals) += line.count;
            if (line.bossHealth) ++bossesHere;
            EXPECT_EQ(line.preset == "porcupine", !line.costumes.empty()) << line.preset;
        }
        bosses += bossesHere;
        // The bosses come with waves 4, 7, 11 and 13.
        EXPECT_EQ(bossesHere, (w == 3 || w == 6 || w == 10 || w == 12) ? 1 : 0) << "wave " << w + 1;
    }
    // The level's target is a constant of its own, so a change to a wave's counts must keep this
    // sum equal to it.
    EXPECT_EQ(animals, SpeedrunLevel::kAnimalsToKill);
    EXPECT_EQ(porcupines, 24);
    EXPECT_EQ(bosses, 4);
}

TEST_F(SpeedrunTest, TheWavesComeInOrderAndStopAfterTheThirteenth) {
    auto* mode = start();
    ASSERT_NE(mode, nullptr);
    auto* level = mode->level();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(waveLines(), (std::vector<std::string>{"1"}));
    // The first wave: five foxes and a flowerless porcupine dressed as a fox.
    int foxes = 0, porcupines = 0;
    // Costumes and flower can be read only from entries still in the queue, which are plain JSON;
    // animals already made are just counted.
    const auto count = [&](const json& a) {
        if (a["type"] == "fox") ++foxes;
        if (a["type"] == "porcupine") {
            ++porcupines;
            EXPECT_EQ(a["costumes"], json({"fox"}));
            EXPECT_EQ(a["flower"], false);
        }
    };
    // A wave's animal is in one of three places: the level's queue, the spawner's waiting list or
    // a spawn point. All three are added up, because how far each has come depends on the frames
    // run so far.
    for (const auto& a : level->animals) count(a);
    for (const auto& [id, waiting] : level->spawner->waitingAnimals) {
        if (waiting.animal->type == "fox") ++foxes;
        if (waiting.animal->type == "porcupine") ++porcupines;
    }
    for (const auto& point : mode->environment()->spawnPoints)
        if (point->animal) (point->animal->type == "fox" ? foxes : porcupines) += 1;
    EXPECT_EQ(foxes, 5);
    EXPECT_EQ(porcupines, 1);

    // The first wave is already out, so twelve calls send the rest and the other eight must change
    // nothing.
    for (int i = 0; i < 20; ++i) level->sendNextWave();
    const auto lines = waveLines();
    // Thirteen and not twelve, since the line of the first wave is returned again.
    ASSERT_EQ(lines.size(), 13u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], std::to_string(i + 1));
    EXPECT_EQ(level->waveId, 13);
    EXPECT_TRUE(level->spawnHives);
    // Only the first wave's porcupine goes without its flower.
    EXPECT_LE(std::count_if(level->animals.begin(), level->animals.end(),
                            [](const json& a) { return a["type"] == "porcupine" && !a["flower"]; }),
              1);
}

TEST_F(SpeedrunTest, AStageWithNothingToHitGetsAnAnimalAtOnce) {
    auto* mode = start();
    ASSERT_NE(mode, nullptr);
    auto* level = mode->level();
    ASSERT_TRUE(level && level->levelStarted);
    run.seconds(1);
    // Clears both the animals waiting to come out and those standing on the stage, leaving only
    // the queue. The assertion below makes sure that the stage is really bare before the rule is
    // tried.
    level->spawner->flush();
    for (const auto& point : mode->environment()->spawnPoints)
        if (point->animal) point->animal->destroy();
    ASSERT_EQ(level->spawner->hittableAnimalCount, 0);
    // A delay this long would hold the next animal back far beyond the single frame run below.
    level->delay = 100;
    const auto queued = level->animals.size();
    run.frames(1);
    // Adding one on the left avoids subtracting from an unsigned count.
    EXPECT_EQ(level->animals.size() + 1, queued) << "placed whatever the delay";
    EXPECT_EQ(level->spawner->waitingAnimalCount, 1);
    // The delay is set anew to one interval at the current speed: at speed 2 that would be 0.5 s.
    EXPECT_NEAR(level->delay, 1 / level->speed, 1e-9);
}

TEST_F(SpeedrunTest, ProgressSwitchesTheLooksWithTheirMarginsAndKeepsTheMusicInStep) {
    auto* mode = start();
    ASSERT_NE(mode, nullptr);
    auto* level = mode->level();
    ASSERT_TRUE(level && level->levelStarted);
    using S = pb::SpeedrunStyle;
    EXPECT_EQ(level->style, S::Bad);
    EXPECT_EQ(run.app().music->currentName(), "music_speedrun_bad");
    struct Case {
        S from;
        double progress;
        S to;
    };
    // Each border has two values, one for going up and one for coming back. From bad, 0.39 is not
    // enough and 0.42 is; from normal, 0.35 still holds and 0.28 falls back. Between normal and
    // shiny, 0.72 goes up, 0.65 holds and 0.58 goes back. Without the gap, progress swaying around
    // a border would switch the look again and again.
    const Case cases[] = {
        {S::Bad, 0.39, S::Bad},      {S::Bad, 0.42, S::Normal},   {S::Normal, 0.35, S::Normal},
        {S::Normal, 0.28, S::Bad},   {S::Normal, 0.72, S::Shiny}, {S::Shiny, 0.65, S::Shiny},
        {S::Shiny, 0.58, S::Normal},
    };
    // The cases share one level, so each begins in the look the last one left and is first brought
    // to its own starting look.
    for (const auto& c : cases) {
        const std::string from(platform::nameOf(c.from)), to(platform::nameOf(c.to));
        SCOPED_TRACE(from + " at " + std::to_string(c.progress));
        // Any look is reached from the one beside it.
        level->progress = c.from == S::Bad ? 0.1 : c.from == S::Normal ? 0.5 : 0.9;
        // Shiny is reached by way of normal, while bad is asked for directly.
        for (const S step : {S::Normal, c.from}) {
            if (c.from == S::Bad && step == S::Normal) continue;
            level->setStyle(step);
            settle(*level);
        }
        ASSERT_EQ(level->style, c.from);
        level->progress = c.progress;
        // The level must see the new progress first: settle returns at once while no change is
        // running.
        run.frames(2);
        settle(*level);
        EXPECT_EQ(level->style, c.to);
        EXPECT_DOUBLE_EQ(level->baseSpeed, SpeedrunLevel::baseSpeedOf(c.to));
        EXPECT_EQ(run.app().music->currentName(), "music_speedrun_" + to);
    }
}

TEST_F(SpeedrunTest, TheNewLooksMusicStartsWhereTheOldOnesLoopWas) {
    auto* mode = start();
    ASSERT_NE(mode, nullptr);
    auto* level = mode->level();
    ASSERT_TRUE(level && level->levelStarted);
    level->time = 70;        // 12.348 s into the second loop
    level->progress = 0.65;  // where both the normal and the shiny look hold
    level->setStyle(pb::SpeedrunStyle::Normal);
    auto* track = run.app().music->current();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->key(), "music_speedrun_normal");
    run.frames(1);
    const auto state = run.app().fw.platform.audio().channelState(track->channel());
    // 70 s is one loop and 12.348 s, so the channel should stand near 12348 ms; the 100 ms of
    // tolerance cover the frame run since the track began.
    EXPECT_NEAR(state.positionMs, std::fmod(70.0, SpeedrunLevel::kLoopLength) * 1000, 100);
    // The new look fades in over 2 s; a look asked for meanwhile follows it.
    ASSERT_TRUE(level->timeline);
    EXPECT_LT(level->images.front()->opacity, 1);
    // A look asked for during a change is kept in nextStyle and leaves the current style as it is.
    level->setStyle(pb::SpeedrunStyle::Shiny);
    EXPECT_EQ(level->style, pb::SpeedrunStyle::Normal);
    EXPECT_EQ(level->nextStyle, pb::SpeedrunStyle::Shiny);
    // Long enough for the 2 s fade to end and the kept look to begin. The style switches at the
    // start of a change, so it already reads shiny while shiny's own fade is still running.
    run.seconds(2.2);
    EXPECT_EQ(level->style, pb::SpeedrunStyle::Shiny);
    EXPECT_FALSE(level->nextStyle);
    EXPECT_TRUE(run.logged("[Speedrun] Set style shiny"));
    // Only after this second fade is the new picture fully opaque and the old ones gone.
    settle(*level);
    EXPECT_DOUBLE_EQ(level->images.front()->opacity, 1);
    EXPECT_TRUE(level->oldImages.empty());
}

TEST_F(SpeedrunTest, KillsAndHurtsMoveTheProgressAndPorcupinesNeverCount) {
    auto* mode = start();
    ASSERT_NE(mode, nullptr);
    auto* level = mode->level();
    ASSERT_TRUE(level && level->levelStarted);
    auto& bus = run.app().fw.bus;
    // One hurt takes 0.05 down to exactly 0, so the 0.02 that the fox earns further down can be
    // read without an offset.
    level->progress = 0.05;
    bus.send(pb::PlayerHurt{pb::MistakeType::MissedTap});
    EXPECT_DOUBLE_EQ(level->progress, 0);
    EXPECT_EQ(mode->player()->health, mode->player()->maxHealth()) << "no health lost";

    std::vector<int> counts;
    auto sub =
        bus.on<pb::SetAnimalCount>([&](const pb::SetAnimalCount& e) { counts.push_back(e.count); });
    // A killed fox and a killed porcupine: only the fox counts.
    std::shared_ptr<pb::AnimalInterface> fox, pig;
    // Either place will do for finding an animal of each sort; one on a spawn point replaces one
    // that is still waiting.
    for (const auto& [id, waiting] : level->spawner->waitingAnimals)
        (waiting.animal->type == "porcupine" ? pig : fox) = waiting.animal;
    for (const auto& point : mode->environment()->spawnPoints)
        if (point->animal) (point->animal->type == "porcupine" ? pig : fox) = point->animal;
    ASSERT_TRUE(fox);
    // The event is sent by hand without killing the fox, so only the level's answer to it is
    // tested.
    bus.send(pb::AnimalDead{.animal = fox});
    EXPECT_NEAR(level->progress, 0.02, 1e-12);
    EXPECT_EQ(level->remainingAnimalCount, 199);
    // The porcupine may still be a queue entry with no object to send, and then this part is
    // skipped.
    if (pig) {
        bus.send(pb::AnimalDead{.animal = pig});
        EXPECT_EQ(level->remainingAnimalCount, 199);
    }
    // One entry also shows that the porcupine sent no new count.
    EXPECT_EQ(counts, (std::vector<int>{199}));
}

TEST_F(SpeedrunTest, TheTwoHundredthKillEndsTheRunWithItsTimeAndStyle) {
    auto* mode = start();
    ASSERT_NE(mode, nullptr);
    auto* level = mode->level();
    ASSERT_TRUE(level && level->levelStarted);
    std::vector<pb::EndGame> ends;
    auto sub = run.app().fw.bus.on<pb::EndGame>([&](const pb::EndGame& e) { ends.push_back(e); });
    run.seconds(2);
    // Leaves a single kill to go, so the next animal that counts ends the run.
    level->remainingAnimalCount = 1;
    std::shared_ptr<pb::AnimalInterface> shown;
    // Waits for an animal that can be hit and is no porcupine, since a porcupine's death would not
    // lower the count.
    for (int i = 0; i < 600 && !shown; ++i) {
        for (const auto& point : mode->environment()->spawnPoints)
            if (point->animal && point->animal->type != "porcupine" && point->animal->vulnerable)
                shown = point->animal;
        if (!shown) run.frames(1);
    }
    ASSERT_TRUE(shown);
    // Read just before the kill, because EndGame is sent inside die: the event is there with no
    // frame run in between, and its time must be this very value.
    const double time = level->time;
    shown->die();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].mode, pb::GameModeId::Speedrun);
    EXPECT_DOUBLE_EQ(ends[0].time, time);
    EXPECT_EQ(ends[0].style, "bad");
    EXPECT_FALSE(level->levelStarted);
    run.frames(1);
    ASSERT_NE(mode->stageClear(), nullptr);
    run.seconds(5 + 2.25 + 0.3);
    ASSERT_NE(mode->scoreTable(), nullptr) << "after the banner's wait and celebration";
    EXPECT_TRUE(mode->scoreTable()->hasNewRecord);
    // The run's time is also stored under the mode's name in the highscores.
    EXPECT_NEAR((*run.app().data().retrieve("highscores"))["speedrun"].get<double>(), time, 1e-9);
    run.seconds(4);
    run.press(mode->scoreTable()->okButton());
    EXPECT_TRUE(run.runTo(pb::SceneId::Speedrun, 900));
}

}  // namespace

namespace {

// The last wave's bear, a stand-in until the bear has its class: it stands
// on a spawn point and takes the hives' strikes.
class StandInBear : public pbtest::TestGroundAnimal {
public:
    // Has the shape that AnimalKinds asks for, so it can be registered under the name bear. The
    // health given in the options is cut to a whole number.
    static std::shared_ptr<pb::AnimalInterface> create(const pb::AnimalOptions& o) {
        auto self = make<StandInBear>();
        self->setUp({.name = "bear", .type = "bear", .health = static_cast<int>(o.health)});
        self->boss = true;
        return self;
    }
    using pb::AnimalInterface::hit;
    // Strikes are only counted and never lower hp, so the bear's health changes just where the
    // test sets it. The using line above keeps the base class's other hit overloads visible, which
    // this one would hide.
    void hit() override { ++strikes; }
    int strikes = 0;
};

TEST(SpeedrunHives, HivesFallOnceTheBearIsOutAndStopWhenItHasNoHealthLeft) {
    MenuRun run({.debug = straightIn});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    // The title scene is removed so that the stage, player and level made below run without it.
    pb::SceneSwitcher::destroyScene();
    run.frames(2);
    tessomar::Sprite::loadSheets(pb::SpeedrunMode::sheets());
    // A copy of the game's kinds with the bear set. The level gets a pointer to it, so it must
    // live longer than the level; being declared first sees to that.
    pb::AnimalKinds kinds = pb::AnimalKinds::game();
    kinds.add("bear", &StandInBear::create);
    auto stage = pb::Environment::create({.id = "stageSpeedrun"});
    auto player = pb::Player::create({.mode = pb::GameModeId::Speedrun});
    auto level = SpeedrunLevel::create({.player = player,
                                        .modifiers = pb::SpeedrunMode::modifiers(),
                                        .environment = stage,
                                        .kinds = &kinds});
    int hivesMade = 0;
    auto& bus = run.app().fw.bus;
    // A hive is recognised by its type as it is added to the stage; other elements give a null
    // cast and are not counted.
    auto rogues = bus.on<tessomar::AddRogueElement>([&](const tessomar::AddRogueElement& e) {
        if (dynamic_cast<pb::Hive*>(e.element.get())) ++hivesMade;
    });
    // There is no Game scene to pass frames on, so this subscription does it, the stage first and
    // the level after it, each only while alive.
    auto drive = bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame& e) {
        const pb::Frame frame{e.time, e.dt, false};
        if (stage->alive()) stage->enterFrame(frame);
        if (level->alive()) level->enterFrame(frame);
    });
    run.frames(2);
    ASSERT_TRUE(level->levelStarted);
    // Jumps straight to the last wave without the ones between.
    level->sendWave(13);
    // The level's bear is held weakly; locking it keeps the object for the rest of the test.
    auto bear = level->bear.lock();
    ASSERT_TRUE(bear);
    run.seconds(3.5);
    EXPECT_EQ(hivesMade, 0) << "the first hive waits 4 s from the last wave";
    for (int i = 0; i < 600 && bear->phase == pb::AnimalPhase::Waiting; ++i) run.frames(1);
    ASSERT_NE(bear->phase, pb::AnimalPhase::Waiting) << "the bear came out";
    run.seconds(4);
    EXPECT_GE(hivesMade, 1);
    // Only hp is set and die is not called, so the bear is still there and its missing health
    // alone must stop the hives.
    bear->hp = 0;
    const int before = hivesMade;
    run.seconds(4);
    EXPECT_EQ(hivesMade, before) << "no hive for a bear without health";
    // Ends the frames first, so that none reaches the level or the stage while they are taken
    // down.
    drive.reset();
    level->destroy();
    player->destroy();
    stage->destroy();
}

}  // namespace
