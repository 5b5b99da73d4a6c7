// The arcade run in the Game scene of the whole game: its events, saving and
// restoring, deaths with their penalties and continues, personal bests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/Badges.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Levels.h"
#include "config/SaveData.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/GameOverTransition.h"
#include "game/LevelTransition.h"
#include "game/Player.h"
#include "game/ending/EndTransition.h"
#include "game/levels/Level.h"
#include "game/levels/MachineLevel.h"
#include "game/modes/ArcadeMode.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "game/stats/GameStats.h"
#include "platform/BoxFiles.h"
#include "platform/KeyValueStore.h"
#include "scenes/Credits.h"
#include "scenes/Game.h"
#include "src/scenes/MenuRun.h"

namespace {

using nlohmann::json;
using pbtest::badgesWith;
using pbtest::MenuRun;

// Settings shared by most runs here: short levels that start without the walk before them, so half
// a second after startRun() a level is normally running. Tests about the walks must not use it,
// because of noTransition.
void quick(pb::DebugConfig& d) {
    d.activated = false;  // a player's run: records are kept
    d.quickLevels = true;
    d.quickLevelsDuration = 3;
    d.noTransition = true;
}

// Goes by way of the title, as a player does. Null means that a scene was not reached or that the
// mode is not an arcade one, so callers assert it first. The mode belongs to the Game scene and
// must not be used once that scene has gone.
pb::ArcadeMode* startRun(MenuRun& run,
                         pb::GameOptions options = {.difficulty = pb::Difficulty::Easy}) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(options);
    if (!run.runTo(pb::SceneId::Game)) return nullptr;
    auto* game = run.sceneAs<pb::Game>();
    return game ? dynamic_cast<pb::ArcadeMode*>(game->gameMode()) : nullptr;
}

TEST(ArcadeMode, APersonalBestIsKeptOnlyWhenHigherAndNeverInDeveloperMode) {
    MenuRun run({.debug = quick});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    auto& bus = run.app().fw.bus;
    // Reads the stored record afresh on every call. The list starts with level 1, so level n is at
    // index n - 1.
    const auto best = [&] {
        return (*run.app().data().retrieve("highscores"))["easy"]["personalBest"];
    };
    bus.send(pb::LevelScore{.levelId = 1, .total = 500});
    run.collect();
    EXPECT_EQ(best()[0], 500);
    EXPECT_TRUE(run.logged("[Score] New Personal Best score for level 1 (easy): 500"));
    // A lower score leaves the best alone but still counts for the run: the total adds up to 500 +
    // 300, while the level's own entry is replaced by the latest.
    bus.send(pb::LevelScore{.levelId = 1, .total = 300});
    EXPECT_EQ(best()[0], 500);
    EXPECT_EQ(mode->totalScore, 800);
    EXPECT_EQ(mode->scores.at(1), 300);
    // Switched on in the middle of the run: the setting is looked at when a score comes in, not
    // when the run starts. 900 would otherwise have been a new best.
    run.app().config.debug.activated = true;
    run.app().config.debug.testUnlock = true;
    bus.send(pb::LevelScore{.levelId = 1, .total = 900});
    EXPECT_EQ(best()[0], 500);
}

TEST(ArcadeMode, DeathsCostPenaltiesAndAContinueKeepsThem) {
    MenuRun run({.debug = quick});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    // Time for the level to start; a death is only meaningful with one running.
    run.seconds(0.5);
    ASSERT_NE(mode->level(), nullptr);
    int gameOvers = 0;
    auto sub = run.app().fw.bus.on<pb::GameOver>([&](const pb::GameOver&) { ++gameOvers; });
    auto& bus = run.app().fw.bus;
    // Sent straight to the bus, so the test needs no animal to hurt the player.
    bus.send(pb::PlayerDied{});
    EXPECT_FALSE(mode->playerAlive);
    EXPECT_EQ(mode->penalties, 1);
    EXPECT_EQ(gameOvers, 1);
    // Only after these seconds has the level been removed and the game-over transition taken its
    // place, which is the state a continue starts from.
    run.seconds(3);  // the splash and the fade
    EXPECT_NE(dynamic_cast<pb::GameOverTransition*>(mode->transition()), nullptr);
    EXPECT_EQ(mode->level(), nullptr);
    // A continue gives back full health and uses up one of the run's continues. The penalty is not
    // forgiven.
    bus.send(pb::GameContinue{});
    EXPECT_TRUE(mode->playerAlive);
    EXPECT_EQ(mode->continuesUsed, 1);
    EXPECT_EQ(mode->player()->health, run.app().config.game.player.maxHealth);
    run.seconds(1);
    ASSERT_NE(mode->level(), nullptr);  // the same level, again
    EXPECT_EQ(mode->levelId, 1);
    EXPECT_EQ(mode->penalties, 1);
    // A second death on the same level adds to the first one's penalty instead of starting over.
    bus.send(pb::PlayerDied{});
    EXPECT_EQ(mode->penalties, 2);
    EXPECT_EQ(mode->maxContinues, run.app().config.game.player.continues);
}

TEST(ArcadeMode, TheFirstDeathIsFreeWithItsBadge) {
    // The first list names the badges owned, the second those equipped. It has to be in the
    // records before the run starts, since the run takes its modifiers from there.
    MenuRun run(
        {.records = {{"badges", badgesWith({"arcade_score"}, {"arcade_score"})}}, .debug = quick});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    run.app().fw.bus.send(pb::PlayerDied{});
    EXPECT_EQ(mode->penalties, 0);
    // The flag is used up by the death it forgave, so the next one will cost a penalty.
    EXPECT_FALSE(mode->modifiers.continues.firstNoPenalty);
}

TEST(ArcadeMode, SavingAtATableOrAtTheGameOverWindow) {
    MenuRun run({.records = {{"badges", badgesWith({"fox"}, {"fox"})}}, .debug = quick});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    // Brings the health to 7, so that a save of the present health can be told from one that
    // refills it.
    mode->player()->addHP(-3);
    auto& bus = run.app().fw.bus;
    bus.send(pb::LevelScore{.levelId = 1, .total = 1200});
    // With currentLevel false the run is saved as if the level were done: level 1 becomes 2, and
    // the health goes in as it stands.
    bus.send(pb::SaveGame{.currentLevel = false});
    auto saved = *run.app().data().retrieve("savedGame");
    EXPECT_EQ(saved["level"], 2);
    EXPECT_EQ(saved["health"], 7);
    EXPECT_EQ(saved["continues"], 0);
    // The levels are keys of a JSON object here, hence the string "1".
    EXPECT_EQ(saved["scores"]["1"], 1200);
    EXPECT_EQ(saved["totalScore"], 1200);
    EXPECT_EQ(saved["badges"], json::array({"fox"}));
    EXPECT_FALSE(saved.contains("gameOver"));
    EXPECT_TRUE(run.app().data().has("savedGameStats"));
    // Removed by hand, so that the check at the end shows whether the second save writes
    // statistics again.
    run.app().data().erase("savedGameStats");
    // The save made at the game-over window: the same level again, with the continue already paid
    // for. The count goes from 0 to 1, and the health is the full 10 instead of 7.
    bus.send(pb::SaveGame{.currentLevel = true, .useContinue = true});
    saved = *run.app().data().retrieve("savedGame");
    EXPECT_EQ(saved["level"], 1);
    EXPECT_EQ(saved["health"], 10);
    EXPECT_EQ(saved["continues"], 1);
    EXPECT_EQ(saved["gameOver"], true);
    EXPECT_FALSE(run.app().data().has("savedGameStats"));
}

TEST(ArcadeMode, ARestoredRunTakesBackItsLevelHealthContinuesAndBadges) {
    // Only fox was equipped in the saved run, while the records below have bird equipped now. The
    // restored run has to bring back its own choice.
    const json saved = {
        {"difficulty", "easy"},   {"level", 2},        {"health", 6},      {"continues", 1},
        {"scores", {{"1", 900}}}, {"totalScore", 900}, {"badges", {"fox"}}};
    MenuRun run(
        {.records = {{"savedGame", saved}, {"badges", badgesWith({"fox", "bird"}, {"bird"})}},
         .debug = quick});
    // No difficulty is passed: it comes out of the saved run.
    auto* mode = startRun(run, {.restoreSave = true});
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(run.logged("[Arcade] Restore game"));
    EXPECT_EQ(mode->difficulty, pb::Difficulty::Easy);
    EXPECT_EQ(mode->levelId, 2);
    EXPECT_EQ(mode->player()->health, 6);
    EXPECT_EQ(mode->continuesUsed, 1);
    EXPECT_EQ(mode->totalScore, 900);
    // Restoring uses the saved run up, so the same save cannot be resumed twice.
    EXPECT_FALSE(run.app().data().has("savedGame"));
    const auto badges = *run.app().data().retrieve("badges");
    // A badge's state is kept in two places, the list of equipped badges and a flag on each badge.
    // Both have to agree after the change.
    EXPECT_EQ(badges["equipped"], json::array({"fox"}));
    EXPECT_EQ(badges["fox"]["equipped"], true);
    EXPECT_EQ(badges["bird"]["equipped"], false);
}

TEST(ArcadeMode, AResumedOobRunDropsTheScoresOfTheLevelsItReplays) {
    json scores;
    long total = 0;
    // Eight levels of 100 to 800 points, 3600 in all.
    for (int level = 1; level <= 8; ++level) {
        scores[std::to_string(level)] = 100 * level;
        total += 100 * level;
    }
    const json saved = {{"difficulty", "hard"},
                        {"level", 9},
                        {"health", 10},
                        {"continues", 0},
                        {"scores", scores},
                        {"totalScore", total},
                        {"badges", {"speedrun_oob"}}};
    MenuRun run(
        {.records = {{"savedGame", saved},
                     {"badges", badgesWith({"speedrun_oob"})},
                     {"progress",
                      {{"arcade", {{"easy", 0}, {"hard", 1}, {"nightmare", 0}}}, {"speedrun", 0}}}},
         .debug = quick});
    auto* mode = startRun(run, {.restoreSave = true});
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->modifiers.transitions.oob);
    // Saved at level 9, but this badge's run resumes at level 4. Levels 4 to 8 will be played
    // again, so their 3000 points are taken off, or they would count twice: 3600 - 3000 leaves the
    // 600 of the first three.
    EXPECT_EQ(mode->levelId, 4);
    EXPECT_EQ(mode->scores.size(), 3u);
    EXPECT_EQ(mode->totalScore, 100 + 200 + 300);
}

TEST(ArcadeMode, ABrokenSavedRunIsRemovedAndTheMenuComesBack) {
    // Easy has 15 levels to play, so 99 is out of range. The other fields are missing too, but the
    // level is what the log names.
    MenuRun run({.records = {{"savedGame", {{"difficulty", "easy"}, {"level", 99}}}}});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::GameOptions{.restoreSave = true});
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    EXPECT_TRUE(run.logged("[Arcade] Saved game unusable (level 99 outside 1..15): removed"));
    // The broken record is removed, or each later attempt to resume would end the same way.
    EXPECT_FALSE(run.app().data().has("savedGame"));
}

// Every type of the list has its class now: the run's last level is the machine.
TEST(ArcadeMode, TheLastLevelOfTheListStartsTheMachine) {
    MenuRun run({.debug = quick});
    // Hard, because an easy run stops at level 15 and would never reach this one.
    auto* mode = startRun(run, {.difficulty = pb::Difficulty::Hard, .level = 16});
    ASSERT_NE(mode, nullptr);
    // Waits for at most 1800 frames, 30 seconds, and stops as soon as a level is there. If none
    // comes, the cast below gives null and the test fails.
    for (int i = 0; i < 1800 && !mode->level(); ++i) run.frames(1);
    EXPECT_NE(dynamic_cast<pb::MachineLevel*>(mode->level()), nullptr);
    EXPECT_FALSE(run.logged(
        "[Arcade] Level 16 (Machine): the level type machine has no class yet: back to the title"));
}

// The title's developer jump: the test list's level `testedAnimal`, on hard
// whatever the options say, in the same run as the arcade one.
TEST(ArcadeMode, TheTestJumpPlaysTheTestListOnHard) {
    // quick() comes first and the test's own settings after it. There is no startRun() here: the
    // title goes on to the game by itself, so the test only waits for that scene.
    MenuRun run({.debug = [](pb::DebugConfig& d) {
        quick(d);
        d.testAnimals = true;
        d.testedAnimal = 2;
        d.noTutorial = true;  // the level starts at once
    }});
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
    EXPECT_TRUE(run.logged("[Title] Auto-go to Animal testing lab"));
    auto* mode = dynamic_cast<pb::ArcadeMode*>(run.sceneAs<pb::Game>()->gameMode());
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->testAnimals);
    EXPECT_EQ(mode->difficulty, pb::Difficulty::Hard);
    EXPECT_EQ(mode->levelId, 2);
    // The limit is the length of the test list, not that of the arcade one.
    EXPECT_EQ(mode->maxLevels, run.app().config.modes.test.size());
    ASSERT_NE(mode->definition(), nullptr);
    EXPECT_EQ(mode->definition()->name, "Test rabbit");
    run.seconds(0.5);
    ASSERT_NE(mode->level(), nullptr);
    EXPECT_TRUE(run.logged("[Level] Start\tTest rabbit"));
}

TEST(ArcadeMode, ATestRunKeepsNoPersonalBestAndIsNotSaved) {
    MenuRun run({.debug = quick});
    // Easy is asked for, yet a test run is on hard, which is why the best score is looked up under
    // "hard" below.
    auto* mode = startRun(
        run, {.mode = pb::GameModeId::Test, .difficulty = pb::Difficulty::Easy, .level = 1});
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->difficulty, pb::Difficulty::Hard);
    auto& bus = run.app().fw.bus;
    bus.send(pb::LevelScore{.levelId = 1, .total = 500});
    bus.send(pb::SaveGame{.currentLevel = true, .useContinue = true});
    run.collect();
    // The points still count within the run; only the lasting records are left untouched.
    EXPECT_EQ(mode->totalScore, 500);
    const auto best = (*run.app().data().retrieve("highscores"))["hard"]["personalBest"];
    // Either nothing was ever written for this difficulty, or the place of level 1 is still unset.
    EXPECT_TRUE(best.empty() || best[0].is_null());
    EXPECT_FALSE(run.app().data().has("savedGame"));
    EXPECT_TRUE(run.logged("[Arcade] A test run is not saved"));
}

TEST(ArcadeMode, ATestLevelWithAKindWithoutItsClassEndsTheRunAtTheTitle) {
    MenuRun run({.debug = quick});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    // Every arcade-type test level's kinds have their classes now: this one
    // is given a kind that has none.
    auto& level = run.app().config.modes.test.levels.at(3);
    // Index 3 is level 4, as levels count from 1. The change has to come before startRun(), so
    // that the level is set up from the altered list.
    level.start = std::map<std::string, int>{{"tortoise", 1}, {"badger", 1}};
    auto* mode = startRun(run, {.mode = pb::GameModeId::Test, .level = 4});
    // The mode itself is created; it is the start of the level that fails and sends the run back
    // to the title.
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    EXPECT_TRUE(
        run.logged("[Arcade] Level 4 (Test tortoise): the animal kind badger has no "
                   "class yet: back to the title"));
}

// Levels 1 and 2 share the early-spring stage, level 3 stands on another: the
// run opens with level 1's walk (the back key shows its skip button, then
// skips), level 2 follows on the same stage with no walk, level 3 after a new
// stage and its walk. The back key at a result table does nothing.
TEST(ArcadeMode, ANewStageComesWithItsWalkTheSameStageWithout) {
    // Not quick(): its noTransition would leave out the walks that this test is about.
    MenuRun run({.debug = [](pb::DebugConfig& d) {
        d.activated = false;
        d.quickLevels = true;
        d.quickLevelsDuration = 2;
        d.autoPlay = true;  // result tables and badge windows press their OK
        d.noDamage = true;
    }});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    // Null both when no transition is running and when it is of another kind, so it is safe to
    // call at any moment of the run.
    const auto walking = [&] { return dynamic_cast<pb::LevelTransition*>(mode->transition()); };
    // Steps one frame at a time until the condition holds or the time is up, so a slow step fails
    // the assertion instead of hanging. The last answer is asked anew after the loop.
    const auto until = [&](auto done, double seconds) {
        for (int f = 0; f < seconds * 60 && !done(); ++f) run.frames(1);
        return done();
    };
    ASSERT_TRUE(until([&] { return walking() != nullptr; }, 1));
    EXPECT_EQ(mode->level(), nullptr);
    run.seconds(0.5);
    // The first press only brings up the button, and the walk goes on; the second one skips it.
    run.backKey();
    EXPECT_TRUE(walking()->skipButtonShown());
    run.backKey();
    ASSERT_TRUE(until([&] { return mode->level() != nullptr; }, 2));
    EXPECT_EQ(mode->transition(), nullptr);
    // Kept to be compared by address later: the next level has to stand on this very object, not
    // on a new one of the same name.
    auto* firstStage = mode->environment();
    ASSERT_NE(firstStage, nullptr);
    EXPECT_EQ(firstStage->id, "stageEarlySpring");

    // Unhurt foxes wait a while before they go: the level ends once they have.
    ASSERT_TRUE(until([&] { return mode->scoreTable() != nullptr; }, 30));
    run.backKey();
    EXPECT_NE(mode->scoreTable(), nullptr);
    EXPECT_FALSE(run.logged("[Game] Pause game event\ttrue"));
    // Gathered over every frame of the wait, since a transition that came and went between two
    // looks would otherwise be missed.
    bool walked = false;
    ASSERT_TRUE(until(
        [&] {
            walked = walked || mode->transition();
            return mode->levelId == 2 && mode->level();
        },
        15));
    EXPECT_FALSE(walked);
    EXPECT_EQ(mode->environment(), firstStage);

    ASSERT_TRUE(until([&] { return mode->levelId == 3; }, 40));
    // The old stage goes in the dark; the walk comes, then the new stage.
    ASSERT_TRUE(until([&] { return walking() != nullptr; }, 2));
    // In between there is neither stage nor level. Anything that asks the mode for them during the
    // walk has to expect null.
    EXPECT_EQ(mode->environment(), nullptr);
    EXPECT_EQ(mode->level(), nullptr);
    run.seconds(0.5);
    run.backKey();
    run.backKey();
    ASSERT_TRUE(until([&] { return mode->level() != nullptr; }, 2));
    // Compared by its id and not with firstStage: that object has gone, and a new one may be given
    // the same address.
    ASSERT_NE(mode->environment(), nullptr);
    EXPECT_EQ(mode->environment()->id, "stageShinySpring");
}

// A resumed run opens with the walk of its level too.
TEST(ArcadeMode, AResumedRunOpensWithItsWalk) {
    const json saved = {{"difficulty", "easy"},
                        {"level", 3},
                        {"health", 8},
                        {"continues", 0},
                        {"scores", {{"1", 100}, {"2", 200}}},
                        {"totalScore", 300},
                        {"badges", json::array()}};
    // noTransition is left alone here, as the walk is what the test waits for.
    MenuRun run({.records = {{"savedGame", saved}},
                 .debug = [](pb::DebugConfig& d) { d.activated = false; }});
    auto* mode = startRun(run, {.restoreSave = true});
    ASSERT_NE(mode, nullptr);
    // Twelve frames, enough for the walk to have begun and too few for it to be over.
    run.seconds(0.2);
    auto* walk = dynamic_cast<pb::LevelTransition*>(mode->transition());
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(mode->levelId, 3);
    EXPECT_EQ(mode->level(), nullptr);
}

// With "arcade_score" only the run's first death is free (the flag does not
// come back with a continue); "arcade_easy" adds its four continues.
TEST(ArcadeMode, OnlyTheFirstDeathIsFreeAndTheEasyBadgeAddsContinues) {
    MenuRun run({.records = {{"badges", badgesWith({"arcade_score", "arcade_easy"},
                                                   {"arcade_score", "arcade_easy"})}},
                 .debug = quick});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    // The badge's continues are added to the configured number instead of replacing it.
    EXPECT_EQ(mode->maxContinues, run.app().config.game.player.continues + 4);
    run.seconds(0.5);
    auto& bus = run.app().fw.bus;
    bus.send(pb::PlayerDied{});
    EXPECT_EQ(mode->penalties, 0);
    // The game-over transition has to come up before the continue is sent, as in a player's run.
    run.seconds(3);
    bus.send(pb::GameContinue{});
    run.seconds(1);
    ASSERT_NE(mode->level(), nullptr);
    bus.send(pb::PlayerDied{});
    // The continue restores the player but not the free death: a total of 1 means that the second
    // death was charged and the first still was not.
    EXPECT_EQ(mode->penalties, 1);
}

// The penalties of a level's deaths stay with it: the next level has none.
TEST(ArcadeMode, PenaltiesGoBackToZeroOnTheNextLevel) {
    // The level has to be finished without a player: autoPlay gets through the result table, and
    // noDamage keeps animals from adding deaths of their own. The one death is sent as an event.
    MenuRun run({.debug = [](pb::DebugConfig& d) {
        quick(d);
        d.quickLevelsDuration = 2;
        d.autoPlay = true;
        d.noDamage = true;
    }});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    run.seconds(0.5);
    auto& bus = run.app().fw.bus;
    bus.send(pb::PlayerDied{});
    run.seconds(3);
    bus.send(pb::GameContinue{});
    run.seconds(1);
    ASSERT_NE(mode->level(), nullptr);
    EXPECT_EQ(mode->penalties, 1);
    // Both conditions are needed: levelId may already be 2 while its level has not been created
    // yet. Gives up after 40 seconds.
    for (int f = 0; f < 60 * 40 && !(mode->levelId == 2 && mode->level()); ++f) run.frames(1);
    ASSERT_EQ(mode->levelId, 2);
    ASSERT_NE(mode->level(), nullptr);
    // The penalties belong to the level and start again at 0, whereas the continues used are
    // counted over the whole run and stay at 1.
    EXPECT_EQ(mode->penalties, 0);
    EXPECT_EQ(mode->continuesUsed, 1);
}

// A run saved at a result table takes its statistics back; one saved at the
// game-over window starts a fresh record at its level.
TEST(ArcadeMode, ARunSavedAtTheGameOverWindowStartsFreshStatistics) {
    // The two rounds differ in the one "gameOver" key; everything else in the records is the same.
    for (const bool gameOver : {false, true}) {
        SCOPED_TRACE(gameOver ? "saved at the game-over window" : "saved at a table");
        json saved = {{"difficulty", "easy"},
                      {"level", 3},
                      {"health", 10},
                      {"continues", 1},
                      {"scores", json::object()},
                      {"totalScore", 0},
                      {"badges", json::array()}};
        if (gameOver) saved["gameOver"] = true;
        // Present in both rounds on purpose: after a save at the game-over window, statistics that
        // are still lying there must be ignored, not merely be absent.
        const json stats = {{"difficulty", "easy"}, {"firstLevel", 1}, {"kills", 40}};
        MenuRun run({.records = {{"savedGame", saved}, {"savedGameStats", stats}}, .debug = quick});
        auto* mode = startRun(run, {.restoreSave = true});
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(mode->gameStats(), nullptr);
        const auto& attributes = mode->gameStats()->attributes;
        EXPECT_EQ(run.logged("[Stats] Restore game stats"), !gameOver);
        // Restored statistics still begin at level 1 with their 40 kills. A fresh record begins at
        // the level the run resumes at, which is 3, with no kills.
        EXPECT_EQ(attributes["firstLevel"], gameOver ? 3 : 1);
        EXPECT_EQ(attributes["kills"], gameOver ? 0 : 40);
    }
}

// The end of a run, on a list cut to three levels: easy plays one level less,
// its last table offers no save, and the ending brings the credits with the
// run's figures; the third level is never played.
TEST(ArcadeMode, AnEasyRunEndsALevelEarlyWithTheCredits) {
    MenuRun run({.debug = [](pb::DebugConfig& d) {
        quick(d);
        d.quickLevelsDuration = 2;
        d.autoPlay = true;
        d.noDamage = true;
    }});
    // Cut before the run starts, because the mode works out its maxLevels from this list: three
    // levels give an easy run two.
    run.app().config.modes.arcade.levels.resize(3);
    std::optional<pb::CreditsOptions> credits;
    // Registers the credits scene anew with a factory that notes the options it is given and then
    // builds the usual scene, so the run goes on as before.
    run.app().sceneSwitcher->registerScene<pb::CreditsOptions>(
        [&credits](const pb::CreditsOptions& o) {
            credits = o;
            return pb::Credits::create(o);
        });
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->maxLevels, 2);
    std::vector<bool> saveOffered;
    int tableLevel = 0;
    // The mode is fetched again on every frame, as the Game scene goes away when the credits come
    // and an old pointer would dangle. A table stays up for many frames; tableLevel makes each
    // level count once.
    for (int f = 0; f < 60 * 90 && !credits; ++f) {
        run.frames(1);
        auto* game = run.sceneAs<pb::Game>();
        auto* now = game ? dynamic_cast<pb::ArcadeMode*>(game->gameMode()) : nullptr;
        if (now && now->scoreTable() && tableLevel != now->levelId) {
            tableLevel = now->levelId;
            saveOffered.push_back(now->scoreTable()->saveButton() != nullptr);
        }
    }
    ASSERT_TRUE(credits);
    // The first table may save the run; at the second there is no further level to resume at.
    EXPECT_EQ(saveOffered, (std::vector<bool>{true, false}));
    EXPECT_EQ(credits->level, 2);
    EXPECT_EQ(credits->difficulty, pb::Difficulty::Easy);
    EXPECT_EQ(credits->continues, 0);
    ASSERT_EQ(credits->scores.size(), 2u);
    EXPECT_EQ(credits->score, credits->scores.at(1) + credits->scores.at(2));
    EXPECT_FALSE(run.logged("[Level] Start\tPorcupine"));
    // The run ends on the night with the easy ending and its window.
    pb::EndTransition* end = nullptr;
    // The transition is looked up anew each frame too. The loop stops on the frame where the
    // window is found, so `end` still points to a living object in the checks below.
    for (int f = 0; f < 60 * 90 && !(end && end->window); ++f) {
        run.frames(1);
        auto* scene = run.sceneAs<pb::Credits>();
        end = scene ? dynamic_cast<pb::EndTransition*>(scene->transition.get()) : nullptr;
    }
    ASSERT_TRUE(end && end->window);
    EXPECT_EQ(end->ending, pb::EndTransition::Ending::Easy);
    EXPECT_EQ(end->windowOptions.score, static_cast<double>(credits->score));
}

// The disk fills up mid-run: each save the run makes is refused. Nothing
// already saved is lost, the failure is logged once, and the first save after
// there is room again writes everything the refused ones held.
TEST(ArcadeMode, OnAFullDiskTheRunsSavesAreReportedOnceAndRetried) {
    MenuRun run({.debug = quick});
    auto* mode = startRun(run);
    ASSERT_NE(mode, nullptr);
    auto& bus = run.app().fw.bus;
    auto& box = run.app().data();
    const auto file = box.path();
    // Reads the file itself and not the box, whose memory already holds the refused values. A key
    // that is not in the file comes back as JSON null.
    const auto onDisk = [&](const char* key) {
        return json::parse(boxfiles::valueOf(file, key).value_or("null"));
    };
    // Counts over all lines gathered so far, so the number only grows. Only lines that begin with
    // this text match.
    const auto failures = [&] {
        run.collect();
        return std::count_if(run.lines.begin(), run.lines.end(), [&](const std::string& l) {
            return l.rfind("[Save] cannot save box " + file.string() + ": database or disk is full",
                           0) == 0;
        });
    };
    // Written while there is room: the value that has to survive the refused saves.
    bus.send(pb::LevelScore{.levelId = 1, .total = 500});
    ASSERT_FALSE(box.failing()) << box.lastError();

    ASSERT_EQ(boxfiles::refuseWrites(file), "");
    // Set by hand instead of playing on. The save below is for the level after this one, hence
    // level 3.
    mode->levelId = 2;
    bus.send(pb::LevelScore{.levelId = 2, .total = 700});  // a new best
    bus.send(pb::SaveGame{.currentLevel = false});         // the saved run, at level 3
    EXPECT_TRUE(box.failing());
    // Two events were refused in a row, but only the change from working to failing is logged.
    EXPECT_EQ(failures(), 1) << "logged once, with its reason";
    EXPECT_EQ(onDisk("highscores")["easy"]["personalBest"], json::array({500})) << "kept";
    EXPECT_TRUE(onDisk("savedGame").is_null());

    ASSERT_EQ(boxfiles::allowWrites(file), "");
    // The next score is a new best for its level and so causes a save. That one write also carries
    // the 700 of level 2 and the saved run, neither of which is sent again.
    mode->levelId = 3;
    bus.send(pb::LevelScore{.levelId = 3, .total = 100});
    EXPECT_FALSE(box.failing()) << box.lastError();
    run.collect();
    EXPECT_TRUE(run.logged("[Save] box " + file.string() + " saved again"));
    EXPECT_EQ(onDisk("highscores")["easy"]["personalBest"], json::array({500, 700, 100}));
    EXPECT_EQ(onDisk("savedGame")["level"], 3) << "the refused saved run landed with the retry";

    // Resuming uses the saved run up: its erase is refused, then lands.
    ASSERT_EQ(boxfiles::refuseWrites(file), "");
    // A second SaveData over the same box, so the erase goes through the same pending changes as
    // the run's own saves.
    pb::SaveData(box).eraseSavedRun();
    EXPECT_FALSE(box.save());
    // The success in between ended the first failure, so this one is reported as a new one: two
    // lines altogether.
    EXPECT_EQ(failures(), 2);
    // A refused erase leaves the old record whole on the disk; it goes only once the box can write
    // again.
    EXPECT_EQ(onDisk("savedGame")["level"], 3);
    ASSERT_EQ(boxfiles::allowWrites(file), "");
    EXPECT_TRUE(box.save()) << box.lastError();
    EXPECT_TRUE(onDisk("savedGame").is_null());
    EXPECT_EQ(onDisk("highscores")["easy"]["personalBest"], json::array({500, 700, 100}));
}

}  // namespace
