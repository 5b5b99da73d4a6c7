/*
 * Checks the three statistics records: one per level, one per run and one per speedrun. Each
 * counts kills and mistakes from bus events and sends one LogEvent, which the fixture collects in
 * reports. A level record ends itself on a score or a death, while the run and speedrun records
 * wait for an explicit send, after which they are no longer alive. The run record counts only
 * between LevelStarted and LevelStopped, and its counts can be saved and restored into a later
 * record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Badges.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/stats/GameStats.h"
#include "game/stats/LevelStats.h"
#include "game/stats/SpeedrunStats.h"
#include "platform/KeyValueStore.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"

namespace {

using nlohmann::json;
using MT = pb::MistakeType;

class RunStats : public ::testing::Test {
protected:
    pbtest::TestRuntime rt;
    std::vector<tessomar::LogEvent> reports;
    // Declared last, so it is destroyed first, before the vector its callback fills and the bus it
    // listens to.
    tessomar::Subscription listener;

    RunStats() {
        listener = rt.fw().bus.on<tessomar::LogEvent>(
            [this](const tessomar::LogEvent& e) { reports.push_back(e); });
    }
    // Listeners have run by the time this returns, which is why tests can check reports and
    // counters on the next line.
    template <class E>
    void send(E event) {
        rt.fw().bus.send(std::move(event));
    }
    void kill() { send(pb::AnimalDead{}); }
    // A mistake with noDamage still raises the counter of its kind, but not hpLost.
    void mistake(MT type, bool noDamage = false) {
        send(pb::Mistake{.type = type, .noDamage = noDamage});
    }
};

TEST_F(RunStats, ALevelReportsStageClearOnItsScoreAndGameOverOnADeath) {
    struct Case {
        const char* name;
        bool dies;
        json expected;  // the fields that differ between the two reports
    };
    const Case cases[] = {
        {"won",
         false,
         {{"dead", "false"},
          {"baseScore", 4200},
          {"totalScore", 5000},
          {"speedKills", 3},
          {"time", 31.5}}},
        {"died",
         true,
         {{"dead", "true"},
          {"baseScore", "-"},
          {"totalScore", "-"},
          {"speedKills", "-"},
          {"time", "-"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        auto stats = pb::LevelStats::create({.difficulty = pb::Difficulty::Easy, .levelId = 4});
        kill();
        kill();
        mistake(MT::MissedTap, true);  // on easy: no damage
        mistake(MT::Hidden);
        mistake(MT::Porcupine);
        if (c.dies)
            send(pb::PlayerDied{});
        else
            send(pb::LevelScore{
                .levelId = 4, .base = 4200, .speedKills = 3, .time = 31.5, .total = 5000});
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].id, c.dies ? "gameOver" : "stageClear");
        // Three mistakes were sent and one did no damage, so hpLost is 2 while missedtap, hidden
        // and porcupine each stand at 1.
        json expected = {{"difficulty", "easy"}, {"levelId", 4},     {"hpLost", 2},
                         {"score", 0},           {"kills", 2},       {"missedtap", 1},
                         {"missedpush", 0},      {"missedswipe", 0}, {"hidden", 1},
                         {"porcupine", 1},       {"wolf", 0},        {"machine", 0}};
        // Adds the fields of this case; a death has no result to give and carries dashes instead
        // of numbers.
        expected.update(c.expected);
        EXPECT_EQ(reports[0].parameters, expected) << reports[0].parameters.dump();
        // It has ended: nothing more is counted or sent.
        EXPECT_FALSE(stats->alive());
        // Each case gets both endings again, so neither the same event nor the opposite one can
        // bring a second report.
        send(pb::PlayerDied{});
        send(pb::LevelScore{});
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST_F(RunStats, AChallengeRecordHasItsIdAndNoDifficulty) {
    // A level id may be a number or a text, and a difficulty left out is reported as a dash.
    auto stats = pb::LevelStats::create({.levelId = "mimic"});
    send(pb::LevelScore{});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].parameters["levelId"], "mimic");
    EXPECT_EQ(reports[0].parameters["difficulty"], "-");
}

TEST_F(RunStats, ALevelDestroyedBeforeItsReportSendsNothing) {
    auto stats = pb::LevelStats::create({.difficulty = pb::Difficulty::Hard, .levelId = 2});
    kill();
    stats->destroy();
    send(pb::LevelScore{});
    send(pb::PlayerDied{});
    EXPECT_TRUE(reports.empty());
}

TEST_F(RunStats, AMistakeOutsideARecordsCountersIsCountedUnderItsOwnName) {
    auto speedrun = pb::SpeedrunStats::create();
    EXPECT_FALSE(speedrun->attributes.contains("hidden"));  // the speedrun counts five kinds
    // Hidden has no counter yet, so the first mistake must create it at 1. Machine reaches 2,
    // since the harmless one counts as well.
    mistake(MT::Hidden);
    mistake(MT::Machine);
    mistake(MT::Machine, true);
    EXPECT_EQ(speedrun->attributes["hidden"], 1);
    EXPECT_EQ(speedrun->attributes["machine"], 2);
    speedrun->send(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].parameters["machine"], 2);
}

TEST_F(RunStats, TheRunCountsOnlyInsideLevelsAndReportsAtItsEnd) {
    auto stats = pb::GameStats::create(
        {.difficulty = pb::Difficulty::Nightmare, .firstLevel = 3, .badges = {"fox", "week"}});
    // Sent before LevelStarted, this kill and mistake are ignored, as is the kill after
    // LevelStopped. Of four kills sent the report shows 2, and hidden stays 0.
    kill();  // in a walk between levels
    mistake(MT::Hidden);
    send(pb::LevelStarted{});
    kill();
    kill();
    mistake(MT::Wolf);
    mistake(MT::MissedSwipe, true);
    send(pb::LevelStopped{.status = pb::LevelStatus::Finish});
    kill();
    stats->send({.levelId = 5, .score = 123456, .victory = false});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, "arcadeCompleted");
    auto p = reports[0].parameters;
    // The size depends on the runtime's screen, so only its type is checked. It is then taken out
    // of the copy so that the rest can be compared whole, which also catches an extra field.
    EXPECT_TRUE(p["screenSize"].is_number());
    p.erase("screenSize");
    EXPECT_EQ(p, (json{{"difficulty", "nightmare"},
                       {"firstLevel", 3},
                       {"badge1", "fox"},
                       {"badge2", "week"},
                       {"badge3", ""},
                       {"kills", 2},
                       {"missedtap", 0},
                       {"missedpush", 0},
                       {"missedswipe", 1},
                       {"hidden", 0},
                       {"porcupine", 0},
                       {"wolf", 1},
                       {"machine", 0},
                       {"levelId", 5},
                       {"score", 123456},
                       {"victory", "false"}}))
        << p.dump();
    EXPECT_FALSE(stats->alive());
}

// The escape that kills the player stops the level before the run's record
// hears it: the player hears mistakes first, being older.
TEST_F(RunStats, TheMistakeThatStopsTheLevelStillCounts) {
    // Subscribed before the run record is created, so it is called first. Its nested LevelStopped
    // has already cleared inLevel when the record hears the same Hidden mistake, and that mistake
    // must count all the same.
    auto player = rt.fw().bus.on<pb::Mistake>([this](const pb::Mistake& e) {
        if (e.type == MT::Hidden) send(pb::LevelStopped{.status = pb::LevelStatus::GameOver});
    });
    auto stats = pb::GameStats::create({.difficulty = pb::Difficulty::Hard});
    send(pb::LevelStarted{});
    mistake(MT::Wolf);
    mistake(MT::Hidden);  // the last health goes
    EXPECT_FALSE(stats->inLevel);
    mistake(MT::Porcupine);  // after the level: not counted
    EXPECT_EQ(stats->attributes["hidden"], 1);
    EXPECT_EQ(stats->attributes["wolf"], 1);
    EXPECT_EQ(stats->attributes["porcupine"], 0);
}

TEST_F(RunStats, ARunResumedFromASaveGoesOnWithItsCountsAndTheSession) {
    auto first = pb::GameStats::create({.difficulty = pb::Difficulty::Hard, .badges = {"bird"}});
    send(pb::LevelStarted{});
    kill();
    mistake(MT::MissedTap);
    send(pb::LevelStopped{});
    rt.takeLines();
    first->save();
    EXPECT_EQ(rt.takeLines().front(), "[Stats] Save game stats");
    // Ended here so that only the resumed record hears the next kill. The total of 2 is then one
    // restored and one new.
    first->destroy();

    // Made without badges, so the bird in the report can only have come from the save.
    auto resumed = pb::GameStats::create({.difficulty = pb::Difficulty::Hard});
    resumed->restore();
    send(pb::LevelStarted{});
    kill();
    resumed->send({.levelId = 2, .score = 10, .victory = true});
    ASSERT_EQ(reports.size(), 1u);
    // Refers into reports, so it must not be used after the clear below.
    const auto& p = reports[0].parameters;
    EXPECT_EQ(p["kills"], 2);
    EXPECT_EQ(p["missedtap"], 1);
    EXPECT_EQ(p["badge1"], "bird");
    EXPECT_EQ(p["victory"], "true");
    EXPECT_EQ(p["sessionId"], rt.app().config.game.sessionId);

    // A fresh run's report has no session.
    reports.clear();
    pb::GameStats::create({.difficulty = pb::Difficulty::Hard})->send({});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].parameters.contains("sessionId"));
}

TEST_F(RunStats, AMissingOrBrokenSavedRecordStartsEmpty) {
    // Each value is unusable as a whole or in one field. The fifth has a good count of 3 beside
    // badges of the wrong shape, and the 3 must be dropped too: kills is expected to be 0.
    const json cases[] = {
        nullptr,  // none stored
        json::array({1, 2}),
        "savedGameStats",
        {{"kills", "many"}},
        {{"kills", 3}, {"badges", {{"fox", true}}}},
        {{"hidden", nullptr}},
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored.dump());
        auto& box = rt.app().data();
        if (stored.is_null())
            box.erase(pb::GameStats::kSaveKey);
        else
            box.store(pb::GameStats::kSaveKey, stored);
        auto stats = pb::GameStats::create({.difficulty = pb::Difficulty::Easy, .firstLevel = 7});
        rt.takeLines();
        stats->restore();
        const auto lines = rt.takeLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].find("[Stats] "), 0u) << lines[1];
        EXPECT_NE(lines[1].find("starts empty"), std::string::npos) << lines[1];
        EXPECT_EQ(stats->attributes["kills"], 0);
        EXPECT_EQ(stats->attributes["firstLevel"], 7);
        EXPECT_EQ(stats->attributes["difficulty"], "easy");
        EXPECT_TRUE(stats->attributes.contains("sessionId"));
        // Counting has to work after the failed restore, even for hidden, which one case stores as
        // null.
        send(pb::LevelStarted{});
        mistake(MT::Hidden);
        send(pb::LevelStopped{});
        EXPECT_EQ(stats->attributes["hidden"], 1);
        stats->destroy();
    }
}

TEST_F(RunStats, TheSpeedrunReportsTheFirstTimeOfEachLookAndEveryWave) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> styles;
        double normalTime;
        double shinyTime;
    };
    // -1 marks a look that never appeared. In the second case normal comes at 40 and 120 and shiny
    // at 90 and 150, so 40 and 90 are kept.
    const Case cases[] = {
        {"never shiny", {{"normal", 40}}, 40, -1},
        {"first times count",
         {{"normal", 40}, {"shiny", 90}, {"normal", 120}, {"shiny", 150}},
         40,
         90},
        {"neither", {}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        auto stats = pb::SpeedrunStats::create();
        for (const auto& [style, time] : c.styles) stats->setStyle(style, time);
        // Waves only add fields and send no report of their own. A wave time of 0 must be kept,
        // not taken as missing.
        stats->sendWave(1, 0);
        stats->sendWave(13, 150.25);
        kill();
        mistake(MT::Porcupine);
        stats->send(171.5);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].id, "speedrunCompleted");
        const auto& p = reports[0].parameters;
        EXPECT_EQ(p["normalTime"], c.normalTime);
        EXPECT_EQ(p["shinyTime"], c.shinyTime);
        EXPECT_EQ(p["wave1"], 0);
        EXPECT_EQ(p["wave13"], 150.25);
        EXPECT_EQ(p["time"], 171.5);
        EXPECT_EQ(p["kills"], 1);
        EXPECT_EQ(p["porcupine"], 1);
        EXPECT_FALSE(p.contains("hpLost"));
        EXPECT_FALSE(stats->alive());
    }
}

}  // namespace
