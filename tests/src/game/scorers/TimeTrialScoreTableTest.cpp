// The result windows of the challenges and the speedrun: what they record
// (bests, medals, the challenge badges, the leaderboard) and what their rows
// show, their reveal and the touch that shows everything at once.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/ChallengeIds.h"
#include "config/Challenges.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "game/scorers/ChallengeScoreTable.h"
#include "game/scorers/SpeedrunScoreTable.h"
#include "hud/NewRecord.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "platform/Audio.h"
#include "platform/KeyValueStore.h"
#include "src/game/BetweenLevels.h"

namespace {

using nlohmann::json;
using pb::TimeTrialScoreTable;

using pbtest::isShown;
using pbtest::textOf;

// Keeps three states apart: "none" for a row without a medal, "?" for a medal with no animation
// set, and otherwise the animation's name.
std::string medalOf(const TimeTrialScoreTable::Row& row) {
    return row.medal ? row.medal->animation.value_or("?") : "none";
}

// For times lower is better and each limit is included: 30 is still gold, 33 is silver, 50 is
// bronze and 70 wins no medal.
pb::ChallengeDefinition timeChallenge(const std::string& id = "raccoon") {
    return {.id = id,
            .type = pb::ChallengeType::Swarm,
            .environment = "stageEarlyFall",
            .medals = {.bronze = 60, .silver = 35, .gold = 30}};
}

// With score set, the limits are points and higher is better: 250 is silver, with 300 as the next
// target, and 0 wins nothing.
pb::ChallengeDefinition scoreChallenge() {
    return {.id = "rabbit_ninja",
            .type = pb::ChallengeType::RabbitNinja,
            .environment = "stageEarlySpring",
            .medals = {.bronze = 100, .silver = 200, .gold = 300},
            .score = true};
}

class TimeTrialTest : public pbtest::BetweenLevels {
protected:
    void SetUp() override {
        BetweenLevels::SetUp();
        rt.app().config.debug.activated = false;  // a player's game: records are kept
        challenges.add(timeChallenge()).add(scoreChallenge());
        subscriptions.push_back(rt.fw().bus.on<pb::UnlockBadge>(
            [this](const pb::UnlockBadge& e) { badges.push_back(e.id); }));
        subscriptions.push_back(rt.fw().bus.on<tessomar::LogEvent>(
            [this](const tessomar::LogEvent& e) { reports.push_back(e); }));
    }
    platform::KeyValueBox& box() { return rt.app().data(); }
    // Without a store this gives a null value. Indexing it with a key yields null again, so a
    // missing record shows up as a failed comparison rather than an exception.
    json highscores() {
        auto r = box().retrieve("highscores");
        return r ? *r : json();
    }
    std::shared_ptr<pb::ChallengeScoreTable> challenge(const std::string& id,
                                                       std::optional<double> score, double time) {
        // An empty score marks a time challenge; a score challenge passes both values. The window
        // gets a pointer to the fixture's challenge list, so a test has to add its definitions
        // before calling this.
        return pb::ChallengeScoreTable::create(
            {.id = id,
             .score = score,
             .time = time,
             .onHide = [this] { events.push_back("onHide"); },
             .onWindowOut = [this] { events.push_back("onWindowOut"); },
             .challenges = &challenges});
    }
    std::shared_ptr<pb::SpeedrunScoreTable> speedrun(double time) {
        return pb::SpeedrunScoreTable::create(
            {.time = time,
             .onHide = [this] { events.push_back("onHide"); },
             .onWindowOut = [this] { events.push_back("onWindowOut"); }});
    }
    // Frames until the reveal, which starts once the panel is in, reaches `t`.
    void at(TimeTrialScoreTable& table, double t) {
        // `t` is a point on the reveal's own clock, not a further wait: at(1.6) after at(0.6) runs
        // about one more second. The limit of 1200 frames keeps a reveal that never starts from
        // hanging the test.
        for (int i = 0; i < 1200 && (!table.reveal() || table.reveal()->time() < t); ++i)
            rt.frames(1);
    }
    int playing(const std::string& sound) {
        // Channels are numbered from 1, so the last number is included. Only active channels
        // count, so a test has to ask while the sound is still playing.
        auto& audio = rt.platform().audio();
        int n = 0;
        for (int c = 1; c <= audio.channelCount(); ++c) {
            const auto state = audio.channelState(c);
            if (state.active && state.path.find(sound) != std::string::npos) ++n;
        }
        return n;
    }

    pb::ChallengesConfig challenges;
    // Both callbacks write to the one list, so comparing it checks their order as well as their
    // number.
    std::vector<std::string> badges, events;
    std::vector<tessomar::LogEvent> reports;
};

// --- the speedrun ---------------------------------------------------------------------

struct SpeedrunCase {
    const char* name;
    double storedBest;
    // Medals are stored as ranks: 0 none, 1 bronze, 2 silver, 3 gold.
    int storedMedal;
    double time;
    bool developer;
    bool newRecord;
    int newMedal, bestMedal;
    // The text is the best time before this run, while the medal beside it already includes the
    // run: 165 s after a best of 180 shows "3:00.00" with gold.
    const char* bestRow;
    const char* bestRowMedal;
    const char* target;
    const char* targetMedal;
    // 0.8 while the target medal is still to be won, 1 once it is reached, which here happens at
    // gold.
    double targetOpacity;
    double bestAfter;
    int medalAfter;
};

// The target is the medal above the best one: no medal aims at bronze, 5:00.00, and silver at
// gold, 2:45.00. A stored best of 0 means no run yet, so even 301.5 s, too slow for a medal, is a
// record. In developer mode both ranks read 0 although silver is stored, so the target falls back
// to bronze, and the store is left alone.
TEST_F(TimeTrialTest, ASpeedrunRecordsItsBestTimeAndMedal) {
    const SpeedrunCase cases[] = {
        {"first run of 200 s", 0, 0, 200, false, true, 2, 2, "-", "silver", "2:45.00", "gold", 0.8,
         200, 2},
        {"exactly 165 s is gold", 180, 2, 165, false, true, 3, 3, "3:00.00", "gold", "2:45.00",
         "gold", 1, 165, 3},
        {"slower than the best", 170, 2, 250, false, false, 1, 2, "2:50.00", "silver", "2:45.00",
         "gold", 0.8, 170, 2},
        {"no medal at all", 0, 0, 301.5, false, true, 0, 0, "-", "none", "5:00.00", "bronze", 0.8,
         301.5, 0},
        {"developer mode", 170, 2, 100, true, false, 0, 0, "2:50.00", "none", "5:00.00", "bronze",
         0.8, 170, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt.app().config.debug.activated = c.developer;
        rt.app().config.debug.testUnlock = c.developer;  // it records nothing all the same
        // Both stores are rewritten for every row, since the row before may have recorded its own
        // time and medal.
        box().store("highscores", json{{"speedrun", c.storedBest}});
        box().store("progress", json{{"speedrun", c.storedMedal}});
        auto table = speedrun(c.time);
        EXPECT_EQ(table->hasNewRecord, c.newRecord);
        EXPECT_EQ(table->newRecord() != nullptr, c.newRecord);
        EXPECT_EQ(table->newMedal, c.newMedal);
        EXPECT_EQ(table->bestMedal, c.bestMedal);
        EXPECT_EQ(table->bestValue, c.bestRow);
        EXPECT_EQ(medalOf(table->bestRow()), c.bestRowMedal);
        EXPECT_EQ(table->targetTime, c.target);
        EXPECT_EQ(medalOf(table->targetRow()), c.targetMedal);
        ASSERT_NE(table->targetRow().medal, nullptr);
        EXPECT_DOUBLE_EQ(table->targetRow().medal->opacity, c.targetOpacity);
        EXPECT_DOUBLE_EQ((*box().retrieve("highscores"))["speedrun"].get<double>(), c.bestAfter);
        EXPECT_EQ((*box().retrieve("progress"))["speedrun"].get<int>(), c.medalAfter);
        // The times of the rows all differ, so a line logged by an earlier row cannot be taken for
        // this one's, above all in the developer row, where none may appear.
        EXPECT_EQ(logged("[Score] Send time (speedrun) " + tessomar::Utils::numberText(c.time)),
                  !c.developer);
        table->destroy();
    }
}

// The time is logged with all its decimals, while the row shows it rounded to hundredths: 83.456 s
// reads 1:23.46.
TEST_F(TimeTrialTest, TheSpeedrunTimeGoesToItsLeaderboardInMilliseconds) {
    auto table = speedrun(83.456);
    at(*table, 0.6);
    EXPECT_TRUE(logged("[Score] Time sent (speedrun) 83.456"));
    EXPECT_EQ(textOf(table->resultRow().value.get()), "1:23.46");
    table->destroy();
}

// --- the challenges -------------------------------------------------------------------

TEST_F(TimeTrialTest, ATimeChallengeKeepsTheFastestTimeAndShowsTheBestAfterTheResult) {
    // 33 lies between gold at 30 and silver at 35, so the medal is rank 2 and the target is gold.
    // Unlike the speedrun window, bestValue already shows the new record.
    auto first = challenge("raccoon", std::nullopt, 33);
    EXPECT_TRUE(first->hasNewRecord);
    EXPECT_EQ(first->newMedal, 2);
    EXPECT_EQ(first->bestValue, "0:33.00");
    EXPECT_EQ(medalOf(first->bestRow()), "silver");
    EXPECT_EQ(first->targetTime, "0:30.00");
    EXPECT_TRUE(logged("[Score] New Personal Best time for challenge raccoon: 33"));
    EXPECT_TRUE(logged("[Progress] Medal: 2 (best: 2)"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().id, "timeChallengeClear");
    // The JSON library compares numbers by value, so the whole number 33 here also matches a time
    // kept as a floating-point number.
    EXPECT_EQ(
        reports.back().parameters,
        (json{{"id", "raccoon"}, {"time", 33}, {"bestTime", 33}, {"medal", 2}, {"bestMedal", 2}}));
    first->destroy();

    // A time equal to the record is no new record; a slower one keeps the best.
    for (const double time : {33.0, 50.0}) {
        // The first time checks the tie, the second a slower win. In both, the result row shows
        // this win's own time and the best stays at 33.
        auto again = challenge("raccoon", std::nullopt, time);
        EXPECT_FALSE(again->hasNewRecord) << time;
        EXPECT_EQ(again->newRecord(), nullptr);
        EXPECT_EQ(again->bestValue, "0:33.00");
        at(*again, 0.6);
        EXPECT_EQ(textOf(again->resultRow().value.get()), time == 33 ? "0:33.00" : "0:50.00");
        again->destroy();
    }
    EXPECT_EQ(highscores()["challenges"]["raccoon"], 33);
}

// A score of 0 is a real record here, so "no record yet" has to be told from the stored value
// being absent, not from it being 0. The speedrun differs: there a stored 0 means no run.
TEST_F(TimeTrialTest, AScoreChallengeWonWithNoPointsStillHasARecordOfZero) {
    auto first = challenge("rabbit_ninja", 0, 12);
    EXPECT_TRUE(first->hasNewRecord);
    EXPECT_EQ(first->newMedal, 0);
    at(*first, 0.6);
    EXPECT_EQ(textOf(first->resultRow().value.get()), "0");
    EXPECT_EQ(highscores()["challenges"]["rabbit_ninja"], 0);
    first->destroy();
    // The second time the stored 0 is the record: no stamp, and the best reads 0.
    auto second = challenge("rabbit_ninja", 0, 12);
    EXPECT_FALSE(second->hasNewRecord);
    EXPECT_EQ(second->bestValue, "0");
    EXPECT_EQ(second->targetTime, "100");
    second->destroy();
    // The time is the same 12 s as before, so the new record comes from the points alone.
    auto better = challenge("rabbit_ninja", 250, 12);
    EXPECT_TRUE(better->hasNewRecord);
    EXPECT_EQ(better->newMedal, 2);
    EXPECT_EQ(better->targetTime, "300");
    EXPECT_EQ(reports.back().id, "scoreChallengeClear");
    EXPECT_EQ(reports.back().parameters["bestScore"], 250);
    better->destroy();
}

TEST_F(TimeTrialTest, TheDeveloperModeRecordsChallengesOnlyWithTestUnlock) {
    box().store("highscores", json{{"challenges", {{"raccoon", 40}}}});
    rt.app().config.debug.activated = true;
    auto table = challenge("raccoon", std::nullopt, 20);
    EXPECT_FALSE(table->hasNewRecord);
    // The ranks stay 0 although the stored 40 s would be bronze, yet the best time itself is still
    // shown.
    EXPECT_EQ(table->newMedal, 0);
    EXPECT_EQ(table->bestMedal, 0);
    EXPECT_EQ(table->bestValue, "0:40.00");
    EXPECT_EQ(medalOf(table->targetRow()), "bronze");
    EXPECT_EQ(highscores()["challenges"]["raccoon"], 40);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(badges.empty());
    table->destroy();

    // With testUnlock a challenge records as in a normal game. The speedrun does not follow this
    // switch.
    rt.app().config.debug.testUnlock = true;
    auto recorded = challenge("raccoon", std::nullopt, 20);
    EXPECT_TRUE(recorded->hasNewRecord);
    EXPECT_EQ(recorded->newMedal, 3);
    EXPECT_EQ(highscores()["challenges"]["raccoon"], 20);
    recorded->destroy();
}

// A win with a medal gives challenge_one. The other badges go by the weakest record of all
// challenges: with 50 s everywhere a silver raccoon still gives just bronze, and one missing
// record blocks even that. A win of 70 s earns no medal and sends no badge, although the stored
// records are all bronze.
TEST_F(TimeTrialTest, TheChallengeBadgesNeedARecordOfTheirRankInEveryChallenge) {
    // Every challenge a time challenge with the raccoon's medals.
    for (const auto& id : pb::challengeIds()) challenges.add(timeChallenge(id));
    json records = json::object();
    for (const auto& id : pb::challengeIds()) records[id] = 50;  // bronze everywhere
    struct Case {
        const char* name;
        std::optional<std::string> missing;  // a challenge without a record
        double time;                         // of the raccoon win
        std::vector<std::string> badges;
    };
    const Case cases[] = {
        {"bronze everywhere", std::nullopt, 55, {"challenge_one", "challenge_bronze"}},
        {"silver raises only the raccoon", std::nullopt, 33, {"challenge_one", "challenge_bronze"}},
        {"one challenge never won", std::string("machine_instructions"), 55, {"challenge_one"}},
        {"a win without a medal", std::nullopt, 70, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json stored = records;
        if (c.missing) stored.erase(*c.missing);
        // The records are written anew for each row because the win may have improved the
        // raccoon's.
        box().store("highscores", json{{"challenges", stored}});
        badges.clear();
        // Records and badges are settled while the window is created, so it can be destroyed at
        // once without running a frame.
        challenge("raccoon", std::nullopt, c.time)->destroy();
        EXPECT_EQ(badges, c.badges);
    }
    // Gold in all of them but the one being won, which the win makes gold too.
    for (auto& [id, time] : records.items()) time = 25;
    // At 45 s the raccoon is the one bronze that holds the rest back. Winning in 30 s makes it
    // gold, so the weakest record jumps from bronze to gold and the badges of the ranks between
    // are sent too, lowest first.
    records["raccoon"] = 45;
    box().store("highscores", json{{"challenges", records}});
    badges.clear();
    challenge("raccoon", std::nullopt, 30)->destroy();
    EXPECT_EQ(badges, (std::vector<std::string>{"challenge_one", "challenge_bronze",
                                                "challenge_silver", "challenge_all"}));
}

// --- the reveal -------------------------------------------------------------------------

TEST_F(TimeTrialTest, TheRowsComeOneAfterAnotherAndOkHidesTheWindow) {
    // 28 s is gold, so the jingle checked further down is the gold one. No frame has run yet,
    // which is why all three rows are still hidden.
    auto table = challenge("raccoon", std::nullopt, 28);
    EXPECT_EQ(textOf(&table->title()), "Victory!");
    for (const auto* row : {&table->resultRow(), &table->bestRow(), &table->targetRow()})
        EXPECT_FALSE(isShown(row->value.get()));
    at(*table, 0.6);
    EXPECT_TRUE(isShown(table->resultRow().value.get()));
    EXPECT_FALSE(isShown(table->bestRow().value.get()));
    // The rows follow about a second apart: result by 0.6, best by 1.6, target by 2.6. Each check
    // also looks at the row or button that must still be hidden.
    at(*table, 1.6);
    EXPECT_TRUE(isShown(table->bestRow().label.get()));
    EXPECT_FALSE(isShown(table->targetRow().value.get()));
    at(*table, 2.6);
    EXPECT_TRUE(isShown(table->targetRow().value.get()));
    EXPECT_EQ(playing("jingle_medal_gold"), 1);
    EXPECT_FALSE(table->okButton().visible());
    at(*table, 3.1);
    // The button needs a moment after the last step of the reveal before it is visible and can be
    // tapped.
    seconds(0.3);
    EXPECT_TRUE(table->okButton().visible());
    tap(onScreen(table->okButton().displayGroup()));
    // Long enough for the window to leave: onHide comes first and onWindowOut after it.
    seconds(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"onHide", "onWindowOut"}));
    table->destroy();
}

TEST_F(TimeTrialTest, ATouchOnThePanelShowsEverythingAtOnceWithItsSounds) {
    auto table = speedrun(200);
    at(*table, 0.1);
    // The offset puts the touch on the panel, away from the OK button, which is not shown this
    // early.
    tap(onScreen(*table->group) + tessomar::vec2(60, 60));
    EXPECT_TRUE(table->reveal()->isFinished());
    for (const auto* row : {&table->resultRow(), &table->bestRow(), &table->targetRow()})
        EXPECT_TRUE(isShown(row->value.get()));
    // Skipping drops no sound: all three rows start theirs together, along with the jingle for the
    // silver medal of a 200 s run.
    EXPECT_EQ(playing("score_row"), 3);
    EXPECT_EQ(playing("jingle_medal_silver"), 1);
    seconds(0.3);
    EXPECT_TRUE(table->okButton().visible());
    EXPECT_TRUE(events.empty()) << "the touch only finishes the reveal";
    table->destroy();
}

TEST_F(TimeTrialTest, AutoPlaySelectsOkByItself) {
    // Set before the window is created. No touch is sent in this test, so both callbacks must come
    // from the window choosing OK itself once the reveal is over.
    rt.app().config.debug.autoPlay = true;
    auto table = speedrun(200);
    at(*table, 3.1);
    seconds(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"onHide", "onWindowOut"}));
    table->destroy();
}

}  // namespace
