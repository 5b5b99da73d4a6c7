/*
 * Plays short wave lists on a BossStage and checks the level's counters, its log lines, and the
 * stops and mistakes heard on the bus. Each test starts the level, brings the boss out or waits
 * for a window, acts by hand and then steps frames, since retreats, delays and windows move on
 * with frames alone. The health given to each wave differs where it can, so that the boss's health
 * tells which wave it is in.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "App.h"
#include "BossStage.h"
#include "config/Debug.h"
#include "config/Levels.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/Wildboar.h"
#include "game/levels/BossLevel.h"
#include "game/levels/LevelTypes.h"
#include "game/scorers/ArcadeScorer.h"
#include "hud/IncomingAnimation.h"
#include "tessomar/Events.h"

// The boss level on the wildboar's own stage with the game's animals: its
// intro, its waves won, sent again and sent on, as the spawner counts them,
// and its end once the last boss has died on a clear field.

namespace {

using nlohmann::json;
using pb::AnimalPhase;
using pbtest::BossStage;
using Lines = BossStage::Lines;

// Minions that stay until they are dealt with; a boss slow enough to stay a while.
json simpleWave(double health, bool finish) {
    const json animals =
        json::array({{{"fox", {{"proba", 2}, {"parameters", {{"doNotHide", true}}}}}}});
    return {{"type", "simple"},      {"health", health},   {"finish", finish},
            {"bossDelay", 0.1},      {"bossSpeed", 0.5},   {"bossGroup", "bc"},
            {"animalsGroup", "blr"}, {"animals", animals}, {"animalDelay", 0.2},
            {"animalSpeed", 2}};
}

TEST(BossLevel, TheIntroPlaysBeforeTheLevelStarts) {
    BossStage s;
    auto& level = s.start(nullptr, true);
    auto* intro = dynamic_cast<pb::IncomingAnimation*>(level.incomingAnimation.get());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->animalName, "wildboar");
    // Long enough to show that the intro alone doesn't start the level: the lesson window must
    // still come and be answered.
    s.seconds(1.5);
    EXPECT_FALSE(level.levelStarted);
    // Then the boss's lesson: once its window is in, it sends the intro away.
    for (int i = 0;
         i < 300 && !(level.tutorial && level.tutorial->phase() == pb::Window::Phase::Idle); ++i)
        s.frames(1);
    ASSERT_TRUE(level.tutorial);
    EXPECT_FALSE(level.incomingAnimation) << "the lesson window sent it away";
    EXPECT_FALSE(level.levelStarted);
    level.tutorial->actionPerformed();  // OK
    // The window gets some frames to close before the start is checked.
    s.seconds(0.6);
    EXPECT_TRUE(level.levelStarted);
    EXPECT_EQ(level.bossCount, 1);
    EXPECT_EQ(level.waveId, 1);
}

// The wave logic over the events the spawner hears first.
TEST(BossLevel, WavesAreWonSentAgainAndSentOn) {
    struct Case {
        const char* name;
        json waves;
        std::function<void(BossStage&)> play;
        Lines lines;
        double bossHp;  // after the play
    };
    // Health 2 and then 3: a boss found with 3 has been given the second wave's health, one found
    // with less is still in the first.
    const json two = json::array({simpleWave(2, false), simpleWave(3, false)});
    const std::vector<Case> cases = {
        {"beaten with minions out: won when the last minion dies",
         two,
         [](BossStage& s) {
             // A failed ASSERT inside this lambda returns from the lambda alone, so the checks
             // after the play still run.
             ASSERT_TRUE(s.bossOut());
             s.beat();
             s.seconds(3);
             EXPECT_EQ(s.level->waveId, 1) << "minions still out";
             s.minions(true);
         },
         {"[Level] Send wave #1\ttrue", "[Level] Send next wave", "[Level] Send wave #2\ttrue"},
         3},
        {"beaten once the minions escaped: won at its retreat",
         two,
         [](BossStage& s) {
             // The order matters: the field is emptied first, so that when the boss is beaten
             // there is no minion left to wait for.
             s.minions(false);
             ASSERT_TRUE(s.bossOut());
             s.beat();
             s.seconds(3);
         },
         {"[Level] Send wave #1\ttrue", "[Level] Send next wave", "[Level] Send wave #2\ttrue"},
         3},
        {"escaped with health: the whole wave again, health kept",
         two,
         [](BossStage& s) {
             ASSERT_TRUE(s.bossOut());
             // One hit of the two leaves 1. That 1 is what the case expects after the wave is sent
             // again; a refilled boss would show 2.
             s.bossAs<pb::Wildboar>()->hit();
             s.bossAs<pb::Wildboar>()->hide();
             s.minions(true);
             s.seconds(3);  // the slide back waits for the hit to end
         },
         {"[Level] Send wave #1\ttrue", "[Level] Resend wave", "[Level] Send wave #1\tfalse"},
         1},
        {"a wave without health is passed at once",
         json::array({simpleWave(0, false), simpleWave(3, false)}),
         [](BossStage&) {},
         {"[Level] Send wave #1\ttrue", "[Level] Send wave #2\ttrue"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BossStage s;
        s.start(c.waves);
        c.play(s);
        // Reading the lines also forgets them, so they are read once, after the whole play.
        EXPECT_EQ(s.waveLines(), c.lines);
        ASSERT_TRUE(s.bossAs<pb::Wildboar>());
        EXPECT_EQ(s.bossAs<pb::Wildboar>()->hp, c.bossHp);
    }
}

TEST(BossLevel, AnEscapeWithHealthIsAMistakeAndInAnInfiniteWaveTheBossComesBackAlone) {
    BossStage s;
    json infinite = {{"type", "infinite"},      {"health", 3},       {"finish", false},
                     {"bossDelay", 0.1},        {"bossSpeed", 2},    {"bossGroup", "bc"},
                     {"animalsGroup", "blr"},   {"bossInterval", 1}, {"idleAnimation", "injured"},
                     {"animals", {{"fox", 1}}}, {"animalSpeed", 2},  {"spawnSpeed", 1}};
    // The second wave is there so that the infinite one isn't the last. It must not be reached:
    // the log below holds the first wave alone.
    auto& level = s.start(json::array({infinite, simpleWave(3, true)}));
    ASSERT_TRUE(s.bossOut());
    s.bossAs<pb::Wildboar>()->hide();
    // The boss has to retreat and then wait out its interval of 1 s; 120 frames, or 2 s, leave
    // room for both.
    for (int i = 0; i < 120 && s.bossAs<pb::Wildboar>()->phase != AnimalPhase::Waiting; ++i)
        s.frames(1);
    EXPECT_EQ(s.mistakes, Lines{"hidden"});
    EXPECT_EQ(s.bossAs<pb::Wildboar>()->idleAnimation, "injured");
    EXPECT_TRUE(level.spawner->waitingAnimals.count(s.bossAs<pb::Wildboar>()->id()))
        << "back after 1 s";
    EXPECT_TRUE(s.bossOut());
    EXPECT_TRUE(s.minionsOut() || level.spawner->hasWaitingAnimals()) << "minions keep coming";
    // The boss came back without the wave being sent again: a resend would have added lines here.
    EXPECT_EQ(s.waveLines(), Lines{"[Level] Send wave #1\ttrue"});
}

TEST(BossLevel, TheLastWaveEndsWithTheFinishAndAClearField) {
    BossStage s;
    auto& level = s.start(json::array({simpleWave(2, true)}));
    ASSERT_TRUE(s.bossOut());
    // Beaten while minions may still be due. In a finishing wave this flings the boss up instead
    // of making it retreat.
    s.beat();
    EXPECT_EQ(s.bossAs<pb::Wildboar>()->phase, AnimalPhase::Flying);
    EXPECT_TRUE(level.finishing);
    EXPECT_FALSE(level.spawner->hasWaitingAnimals()) << "the minions still to come are dropped";
    for (int i = 0; i < 600 && s.bossAs<pb::Wildboar>()->phase != AnimalPhase::Finish; ++i)
        s.frames(1);
    ASSERT_EQ(s.bossAs<pb::Wildboar>()->phase, AnimalPhase::Finish);
    EXPECT_FALSE(level.gestureMistakesEnabled);
    // The field is cleared before the last strikes, so the boss's death is the last thing the
    // level waits for.
    s.minions(true, 3);
    // Held in a local pointer because bossAs looks in the level's own list, while the checks below
    // need this same animal after its death and after the level's stop.
    auto boss = s.bossAs<pb::Wildboar>();
    s.beat();
    EXPECT_EQ(boss->phase, AnimalPhase::Dying);
    EXPECT_EQ(level.bossCount, 0);
    EXPECT_FALSE(std::dynamic_pointer_cast<pb::ArcadeScorer>(level.scorer)->running);
    // Nothing has stopped yet in the frame of the death; the stop follows after the delay, which
    // 1.1 s of frames cover.
    EXPECT_TRUE(s.stopped.empty());
    s.seconds(1.1);  // the level's end delay
    EXPECT_EQ(s.stopped, Lines{"finish"});
    EXPECT_TRUE(boss->alive()) << "its body stays";
}

TEST(BossLevel, TheLevelTypeIsRegisteredAndDestroyingTakesTheBossesAlong) {
    EXPECT_TRUE(pb::LevelTypes::game().has("boss"));
    BossStage s;
    s.start();
    ASSERT_TRUE(s.bossOut());
    auto boss = s.bossAs<pb::Wildboar>();
    // Destroyed by hand here; the fixture's destructor asks whether the level is alive, so it
    // won't destroy it a second time.
    s.level->destroy();
    EXPECT_FALSE(boss->alive());
    EXPECT_EQ(s.stopped, Lines{"destroy"});
}

}  // namespace
