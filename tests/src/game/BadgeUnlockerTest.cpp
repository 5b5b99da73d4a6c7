/*
 * Sends game events over the bus to one BadgeUnlocker and reads back its badge data, its queue of
 * new unlocks, its run flags and its window. A typical case starts a run, opens a level, sends
 * kills or mistakes and closes the level again, since that order decides what counts. End-of-run
 * events then judge further badges, and SaveBadges works through the queue one window at a time.
 * The fixture supplies clocks the tests set by hand, a zone with daylight saving and a fake game
 * service that lists its requests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ShellEvents.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/DefaultSaveFile.h"
#include "game/BadgeUnlockedWindow.h"
#include "game/BadgeUnlocker.h"
#include "game/FuzzletGameNetwork.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "platform/KeyValueStore.h"
#include "src/hud/ToolkitFixture.h"
#include "support/FakeGameServices.h"
#include "support/StandInAnimal.h"

namespace {

using pb::BadgeUnlocker;

// Only its type, and whether it is a hammer kind, matter to the unlocker.
class DeadAnimal : public pbtest::StandInAnimal {
public:
    DeadAnimal(std::string kind, bool hammer) : StandInAnimal(std::move(kind)), hammer_(hammer) {}
    bool hammerKind() const override { return hammer_; }

private:
    bool hammer_;
};

// The local time of a POSIX zone with daylight saving (last Sundays of March
// and October), with no zone files needed.
class CentralEuropeanTime {
public:
    CentralEuropeanTime() {
        // The old value is copied into a string at once, because the pointer from getenv may stop
        // being valid after the setenv below.
        if (const char* tz = std::getenv("TZ")) old_ = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // The C library works with its own copy of the zone rules; tzset makes it read the changed
        // TZ.
        tzset();
    }
    ~CentralEuropeanTime() {
        // A TZ that was absent is removed again rather than set to an empty string, which the C
        // library treats differently from no TZ.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Seconds since the epoch of a local date and time.
    static double at(int year, int month, int day, int hour, int minute) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 1 March 2026 becomes year 126,
        // month 2, day 1. The day needs no shift.
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        // A negative flag makes mktime work out for itself whether daylight saving holds on that
        // date. A fixed 0 or 1 would move times in the other half of the year by an hour.
        t.tm_isdst = -1;
        return static_cast<double>(std::mktime(&t));
    }

private:
    std::optional<std::string> old_;
};

class BadgeUnlockerTest : public pbtest::ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        auto& a = rt.app();
        a.config.debug.activated = false;  // the simulator starts in developer mode
        // The default records are stored before create(), so the unlocker starts from them.
        for (const auto* key : {"badges", "gameNetwork"}) a.data().store(key, pb::saveDefault(key));
        services = &pbtest::FakeGameServices::install(rt.platform(), "Linux");
        unlocker = BadgeUnlocker::create();
        // The two clocks read fixture members through this, so a test moves time by assigning
        // appTime or wallTime. The date conversion is the real one and follows the TZ set by zone.
        unlocker->setClocks({.appSeconds = [this] { return appTime; },
                             .wallSeconds = [this] { return wallTime; },
                             .localDate = platform::localDate});
        // Drops what was logged during the setup, so that it cannot satisfy a later check of the
        // log.
        rt.takeLines();
    }
    void TearDown() override {
        // The unlocker goes while the runtime still stands; the base class takes its turn
        // afterwards.
        if (unlocker->alive()) unlocker->destroy();
        ToolkitFixture::TearDown();
    }

    template <class E>
    void send(const E& e) {
        // The tests read results on the very next line and even expect an exception to come out of
        // here, so they rely on the bus calling its handlers before send returns.
        rt.fw().bus.send(e);
    }
    // Sends n separate deaths, each with an animal of its own. The type string is the key of the
    // badge that counts it.
    void kill(const std::string& type, int n = 1, bool hammer = false) {
        for (int i = 0; i < n; ++i)
            send(pb::AnimalDead{.animal = std::make_shared<DeadAnimal>(type, hammer)});
    }
    // Runs the given steps between the start and the stop of one level. The status matters to
    // badges that are judged when the level ends.
    void level(const std::function<void()>& during,
               pb::LevelStatus status = pb::LevelStatus::Finish) {
        send(pb::LevelStarted{});
        during();
        send(pb::LevelStopped{.status = status});
    }
    // Gives a reference into the live data, so tests can plant values through it. Indexing a
    // missing key inserts a null entry, which means that even a read can change the data.
    nlohmann::json& badge(const std::string& key) { return unlocker->badgesData()[key]; }
    bool isUnlocked(const std::string& key) { return badge(key)["unlocked"] == true; }
    double progress(const std::string& key) {
        const auto& p = badge(key)["progress"];
        // A missing or non-numeric progress gives -1, which keeps it apart from a counter that
        // really stands at 0.
        return p.is_number() ? p.get<double>() : -1;
    }
    std::vector<std::string> queue() {
        // Returns a copy, so a list taken earlier keeps its contents when the unlocker's own queue
        // grows or empties.
        return {unlocker->unlockedBadges().begin(), unlocker->unlockedBadges().end()};
    }
    void equip(std::vector<std::string> keys) { unlocker->badgesData()["equipped"] = keys; }

    // Times the hammer kills, in seconds; wallTime below serves the badges that count days.
    double appTime = 0;
    double wallTime = CentralEuropeanTime::at(2026, 3, 1, 12, 0);
    CentralEuropeanTime zone;
    pbtest::FakeGameServices* services = nullptr;
    // Declared last and therefore released first, while the clocks and the zone it uses still
    // exist.
    std::shared_ptr<BadgeUnlocker> unlocker;
};

TEST_F(BadgeUnlockerTest, KillsCountInALevelAndReachingTheTargetUnlocks) {
    kill("fox");  // outside a level: nothing
    send(pb::StartGame{.mode = pb::GameModeId::Arcade});
    level([&] {
        kill("fox", 3);
        kill("unicorn");  // no badge of that name
        send(pb::SpeedKill{});
    });
    // Only the three foxes inside the level count here, while the run counters below also take the
    // unicorn and reach 4.
    EXPECT_EQ(progress("fox"), 3);
    EXPECT_EQ(progress("no_miss"), 4);
    EXPECT_EQ(progress("no_mistake"), 4);
    EXPECT_EQ(progress("speed_kills"), 1);
    // The lookup itself may leave a null under this key, so the check is for an object with
    // progress and not for a missing key.
    EXPECT_FALSE(badge("unicorn").is_object() && badge("unicorn").contains("progress"));
    // A value already past the target (a restored save) unlocks at the next kill.
    badge("bear")["progress"] = 9;
    // The bear needs one more kill, from 9 to 10, and its second kill then changes nothing. The
    // wolf starts beyond its target, so reaching it cannot be tested as an exact match.
    badge("wolf")["progress"] = 600;
    level([&] {
        kill("bear");
        kill("wolf");
        kill("bear");
    });
    EXPECT_TRUE(isUnlocked("bear"));
    EXPECT_TRUE(isUnlocked("wolf"));
    EXPECT_EQ(progress("bear"), 10) << "an unlocked badge counts no more";
    EXPECT_EQ(queue(), (std::vector<std::string>{"bear", "wolf"}));
    EXPECT_TRUE(logged("[Badge] Badge bear unlocked"));
}

TEST_F(BadgeUnlockerTest, TheDeveloperModeRecordsNothingUnlessTestUnlockIsOn) {
    auto& debug = rt.app().config.debug;
    debug.activated = true;
    send(pb::StartGame{.mode = pb::GameModeId::Speedrun});
    level([&] { kill("frog", 2); });
    send(pb::UnlockBadge{.id = "chainsaw"});
    EXPECT_EQ(progress("frog"), 0);
    EXPECT_FALSE(isUnlocked("chainsaw"));
    int called = 0;
    // Nothing was recorded, so there is no window to wait for and the callback runs before send
    // returns.
    send(pb::SaveBadges{.callback = [&] { ++called; }});
    EXPECT_EQ(called, 1) << "called back at once";
    EXPECT_EQ(unlocker->window(), nullptr);
    // The same unlocker obeys the changed flag without a new run, so the flags must be read at
    // each event. The frog then stands at 2, not 4: the earlier kills were not kept for later.
    debug.testUnlock = true;
    level([&] { kill("frog", 2); });
    send(pb::UnlockBadge{.id = "chainsaw"});
    EXPECT_EQ(progress("frog"), 2);
    EXPECT_TRUE(isUnlocked("chainsaw"));
}

TEST_F(BadgeUnlockerTest, MistakesResetTheRunCountersOfAnArcadeRun) {
    struct Case {
        pb::MistakeType type;
        double noMiss, noEscape, noMistake;
        bool noEscapeFlag, noPorcupinesFlag;
    };
    // Each mistake follows five kills. Hidden clears no_escape and leaves no_miss at 5; the other
    // two do the reverse; no_mistake falls to 0 each time. The flags are narrower: a missed tap
    // clears neither of them. In the last row no_escape is 5 and not 10, because StartGame began
    // the counters afresh.
    for (const auto& c : {Case{pb::MistakeType::Hidden, 5, 0, 0, false, true},
                          Case{pb::MistakeType::MissedTap, 0, 5, 0, true, true},
                          Case{pb::MistakeType::Porcupine, 0, 5, 0, true, false}}) {
        send(pb::StartGame{.mode = pb::GameModeId::Arcade});
        level([&] {
            kill("fox", 5);
            send(pb::Mistake{.type = c.type});
        });
        EXPECT_EQ(progress("no_miss"), c.noMiss) << platform::nameOf(c.type);
        EXPECT_EQ(progress("no_escape"), c.noEscape) << platform::nameOf(c.type);
        EXPECT_EQ(progress("no_mistake"), c.noMistake) << platform::nameOf(c.type);
        EXPECT_EQ(unlocker->noEscape(), c.noEscapeFlag) << platform::nameOf(c.type);
        EXPECT_EQ(unlocker->noPorcupines(), c.noPorcupinesFlag) << platform::nameOf(c.type);
    }
    // A speedrun neither counts nor resets them.
    send(pb::StartGame{.mode = pb::GameModeId::Speedrun});
    level([&] {
        kill("fox");
        send(pb::Mistake{.type = pb::MistakeType::Hidden});
    });
    EXPECT_EQ(progress("no_mistake"), 0);
    // This is the check that shows the kill was not counted: a Hidden mistake leaves no_miss
    // alone, so a counted fox would still show as 1.
    EXPECT_EQ(progress("no_miss"), 0);
    // The mistake came after StartGame, so the flag also shows that a speedrun leaves it standing.
    EXPECT_TRUE(unlocker->noEscape()) << "a new run starts with fresh flags";
}

TEST_F(BadgeUnlockerTest, AutoHammerNeedsEightFoxOrWolfKillsWithinOneSecondOfOneLevel) {
    const auto run = [&](double spread, pb::LevelStatus status) {
        level(
            [&] {
                kill("rabbit");
                for (int i = 0; i < 8; ++i) {
                    // Dividing by 7 spreads eight kills over seven gaps, so the first falls at 100
                    // and the last at 100 + spread: 101.01 in the run that fails, exactly 101 in
                    // the one that unlocks. One full second is therefore still in time.
                    appTime = 100 + spread * i / 7;
                    kill(i % 2 ? "wolf" : "fox", 1, true);
                    // Rabbits killed without a hammer lie between the others and must neither add
                    // to the series nor break it.
                    kill("rabbit");
                }
            },
            status);
    };
    run(1.01, pb::LevelStatus::Finish);
    EXPECT_FALSE(isUnlocked("auto_hammer"));
    // Four in one level and four in the next never combine.
    level([&] {
        appTime = 200;
        kill("fox", 4, true);
    });
    level([&] {
        // All eight kills lie within 0.1 seconds, so only the level boundary can keep them apart.
        appTime = 200.1;
        kill("fox", 4, true);
    });
    EXPECT_FALSE(isUnlocked("auto_hammer"));
    run(1.0, pb::LevelStatus::Destroy);  // judged only at "finish" or "gameOver"
    EXPECT_FALSE(isUnlocked("auto_hammer"));
    run(1.0, pb::LevelStatus::GameOver);
    EXPECT_TRUE(isUnlocked("auto_hammer"));
}

TEST_F(BadgeUnlockerTest, TheDayStreakCountsCalendarDays) {
    using T = CentralEuropeanTime;
    const auto levelEndAt = [&](double t) {
        wallTime = t;
        // An empty level is enough, since the day is counted when the level stops and not by what
        // happened in it.
        level([] {});
    };
    levelEndAt(T::at(2026, 3, 1, 23, 50));
    EXPECT_EQ(progress("week"), 1);
    levelEndAt(T::at(2026, 3, 2, 0, 10));
    // Only twenty minutes have passed, yet the date has changed, so the streak grows. Elapsed
    // hours would be the wrong measure.
    EXPECT_EQ(progress("week"), 2) << "over midnight";
    levelEndAt(T::at(2026, 3, 2, 22, 0));
    EXPECT_EQ(progress("week"), 2) << "one day counts once";
    levelEndAt(T::at(2026, 3, 4, 9, 0));
    EXPECT_EQ(progress("week"), 1) << "a day without a level starts again";
    // The record keeps the full time of the last counted level, not just its date, and month has a
    // record of its own beside week.
    EXPECT_EQ(badge("month")["lastTime"], T::at(2026, 3, 4, 9, 0));

    // The 23-hour day: last counted late on 28 March, next on 29 March after
    // the change; 24 hours later is already 30 March.
    levelEndAt(T::at(2026, 3, 28, 23, 30));
    // Only 23 hours and 15 minutes lie between these two levels. Adding 24 hours to the first
    // would give 00:30 on 30 March and skip the 29th. The long gap since 4 March had set the
    // streak back to 1, hence 2 below.
    levelEndAt(T::at(2026, 3, 29, 23, 45));
    EXPECT_EQ(progress("week"), 2);
    // The 25-hour day: last counted early on 25 October, 24 hours later is
    // still 25 October; the next day continues the streak.
    levelEndAt(T::at(2026, 10, 24, 12, 0));
    // Half past midnight is still summer time; 24 hours later the clock shows 23:30 on the same
    // date. A next day found by adding 24 hours would be the 25th again.
    levelEndAt(T::at(2026, 10, 25, 0, 30));
    EXPECT_EQ(progress("week"), 2);
    levelEndAt(T::at(2026, 10, 26, 8, 0));
    EXPECT_EQ(progress("week"), 3);
    // Seven days in a row unlock the week.
    for (int d = 27; d <= 30; ++d) levelEndAt(T::at(2026, 10, d, 8, 0));
    // The streak began on 24 October, so the 30th is its seventh day. month counts the same days
    // and carries on towards its own target.
    EXPECT_TRUE(isUnlocked("week"));
    EXPECT_EQ(progress("month"), 7);
}

// Each row gives the end of a run, the equipped badges and three flags, where false means that the
// run is made to lose that flag. The last list holds the expected unlocks in their exact order.
TEST_F(BadgeUnlockerTest, EndGameAsATable) {
    struct Case {
        const char* name;
        pb::EndGame end;
        std::vector<std::string> equipped;
        bool allHearts, noEscape, noPorcupines;
        std::vector<std::string> unlocks;
    };
    // Neighbouring rows differ in what matters: a continue still earns the _continue badge but not
    // arcade_hard, an equipped speedrun badge leaves an arcade run only new_challenger, and 200
    // seconds earns speedrun_oob where 210 does not.
    const std::vector<Case> cases = {
        {"hard with a continue",
         {.mode = pb::GameModeId::Arcade, .difficulty = pb::Difficulty::Hard, .continues = 1},
         {"arcade_hard", "rabbit"},
         true,
         true,
         false,
         {"new_challenger", "arcade_hard_continue", "arcade_no_escape"}},
        {"hard without a continue",
         {.mode = pb::GameModeId::Arcade, .difficulty = pb::Difficulty::Hard, .continues = 0},
         {"arcade_hard", "rabbit", "arcade_perfect"},
         true,
         false,
         true,
         {"new_challenger", "arcade_hard_continue", "arcade_hard", "foreveralone", "nope",
          "ravelgon", "arcade_hearts", "arcade_porcupine"}},
        {"easy without a continue",
         {.mode = pb::GameModeId::Arcade, .difficulty = pb::Difficulty::Easy, .continues = 0},
         {"arcade_hard"},
         true,
         true,
         true,
         {"new_challenger", "arcade_easy_continue", "arcade_easy"}},
        {"nightmare, a heart lost",
         {.mode = pb::GameModeId::Arcade, .difficulty = pb::Difficulty::Nightmare, .continues = 0},
         {},
         false,
         true,
         true,
         {"new_challenger", "arcade_nightmare_continue", "arcade_nightmare", "arcade_no_escape",
          "arcade_porcupine"}},
        {"a speedrun badge equipped",
         {.mode = pb::GameModeId::Arcade, .difficulty = pb::Difficulty::Hard, .continues = 0},
         {"speedrun_warp"},
         true,
         true,
         true,
         {"new_challenger"}},
        {"speedrun in 160 s, shiny",
         {.mode = pb::GameModeId::Speedrun, .time = 160, .style = "shiny"},
         {},
         true,
         true,
         true,
         {"new_challenger", "speedrun_glitch", "speedrun_oob", "speedrun_warp"}},
        {"speedrun in 200 s",
         {.mode = pb::GameModeId::Speedrun, .time = 200, .style = "normal"},
         {},
         true,
         true,
         true,
         {"new_challenger", "speedrun_oob"}},
        {"speedrun in 210 s",
         {.mode = pb::GameModeId::Speedrun, .time = 210},
         {},
         true,
         true,
         true,
         {"new_challenger"}},
    };
    for (const auto& c : cases) {
        // The old unlocker must go first, or both would hear the events and write badge data.
        // Fresh defaults keep one row's unlocks from hiding those of the next.
        unlocker->destroy();
        rt.app().data().store("badges", pb::saveDefault("badges"));
        unlocker = BadgeUnlocker::create();
        equip(c.equipped);
        send(pb::StartGame{.mode = c.end.mode});
        send(pb::LevelStarted{});
        // The flags have no setter here, so the events that clear them are sent. They must follow
        // StartGame, which sets the flags anew. Two hearts count as a loss; other cases keep the
        // flag with three.
        if (!c.allHearts) send(pb::LevelScore{.difficulty = c.end.difficulty, .hearts = 2});
        if (!c.noEscape) send(pb::Mistake{.type = pb::MistakeType::Hidden});
        if (!c.noPorcupines) send(pb::Mistake{.type = pb::MistakeType::Porcupine});
        send(pb::LevelStopped{.status = pb::LevelStatus::Finish});
        // Marks the day badges directly in the data, which bypasses the queue. As unlocked badges
        // they count no further and cannot turn up among the results.
        for (const auto& key : {"week", "month"}) unlocker->badgesData()[key]["unlocked"] = true;
        // Remembers the length of the queue, so that only what EndGame itself appends is compared.
        const auto before = queue().size();
        send(c.end);
        const auto after = queue();
        const std::vector<std::string> unlocked(after.begin() + static_cast<long>(before),
                                                after.end());
        EXPECT_EQ(unlocked, c.unlocks) << c.name;
    }
}

TEST_F(BadgeUnlockerTest, LevelScoresAndRunStatistics) {
    send(pb::LevelScore{.levelId = 4,
                        .difficulty = pb::Difficulty::Hard,
                        .kills = 9,
                        .speedKills = 9,
                        .hearts = 3});
    send(pb::LevelScore{.levelId = 5,
                        .difficulty = pb::Difficulty::Easy,
                        .kills = 9,
                        .speedKills = 9,
                        .perfect = true,
                        .hearts = 3});
    // The first score is on hard but not perfect, the second perfect but on easy. Each misses one
    // condition, and speed kills equal to all kills are not enough alone.
    EXPECT_TRUE(queue().empty());
    EXPECT_TRUE(unlocker->allHearts());
    send(pb::LevelScore{.levelId = 5,
                        .difficulty = pb::Difficulty::Nightmare,
                        .kills = 9,
                        .speedKills = 9,
                        .perfect = true,
                        .hearts = 3});
    EXPECT_EQ(queue(), (std::vector<std::string>{"arcade_perfect", "arcade_speed_kills"}));
    send(pb::ArcadeStats{.stats = {{"score", 999998}, {"difficulty", "hard"}, {"kills", 999}}});
    // Both values are one short of their limits, 999998 and 999, so the queue keeps its two
    // entries. The next record meets both exactly, which shows that the limits are inclusive.
    EXPECT_EQ(queue().size(), 2u);
    send(pb::ArcadeStats{.stats = {{"score", 999999}, {"difficulty", "hard"}, {"kills", 1000}}});
    // A value that is not an object must be ignored without an exception.
    send(pb::ArcadeStats{.stats = "not a record"});
    EXPECT_EQ(queue(), (std::vector<std::string>{"arcade_perfect", "arcade_speed_kills",
                                                 "arcade_score", "arcade_leech"}));
}

TEST_F(BadgeUnlockerTest, CreditsKillsCountForTheCreditsBadgeOnly) {
    send(pb::StartGame{.mode = pb::GameModeId::Arcade});
    badge("credits")["progress"] = 5;
    send(pb::CreditsStarted{});
    // The planted 5 is gone: each showing of the credits counts from zero.
    EXPECT_EQ(progress("credits"), 0);
    // No level is open, so these kills count only because the credits are running. Eleven are one
    // too few, and the twelfth below unlocks.
    kill("fox", 11);
    EXPECT_FALSE(isUnlocked("credits"));
    EXPECT_EQ(progress("fox"), 0);
    EXPECT_EQ(progress("no_miss"), 0);
    kill("fox");
    EXPECT_TRUE(isUnlocked("credits"));
    send(pb::CreditsStopped{});
    kill("rabbit");
    EXPECT_EQ(progress("rabbit"), 0);
}

TEST_F(BadgeUnlockerTest, AnUnknownKeyIsASoftErrorAndChangesNothing) {
    // auto makes a full copy here, not a reference, so the comparison below would notice even a
    // null entry left behind by a failed lookup.
    const auto before = unlocker->badgesData();
    EXPECT_THROW(send(pb::UnlockBadge{.id = "unicorn"}), std::exception);
    EXPECT_EQ(unlocker->badgesData(), before);
    EXPECT_TRUE(queue().empty());
}

TEST_F(BadgeUnlockerTest, SaveBadgesShowsOneWindowPerBadgeInOrderThenCallsBack) {
    rt.app().config.debug.autoPlay = true;  // each OK presses itself
    for (const auto* key : {"katanammer", "chainsaw", "flower"}) send(pb::UnlockBadge{.id = key});
    std::vector<std::string> shown;
    std::vector<int> requestsWhenShown;
    int called = 0, requestsAtCallback = 0;
    send(pb::SaveBadges{.callback = [&] {
        ++called;
        requestsAtCallback = static_cast<int>(services->calls.size());
    }});
    // Gives up after 20 seconds of frames, so a lost callback fails the checks below instead of
    // hanging. The window is fetched anew each frame because it is replaced between badges, and a
    // badge is noted only when its id changes.
    for (int f = 0; f < 60 * 20 && called == 0; ++f) {
        if (auto* w = unlocker->window(); w && (shown.empty() || shown.back() != w->badgeId())) {
            shown.push_back(w->badgeId());
            requestsWhenShown.push_back(static_cast<int>(services->calls.size()));
        }
        rt.frames(1);
    }
    EXPECT_EQ(called, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"katanammer", "chainsaw", "flower"}));
    // The count is taken when each window is first seen. It grows one by one, so a badge's request
    // goes out by the time its window shows, not in one batch at the start.
    EXPECT_EQ(requestsWhenShown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(services->calls,
              (std::vector<std::string>{"unlockAchievement katanammer",
                                        "unlockAchievement chainsaw", "unlockAchievement flower"}));
    EXPECT_EQ(requestsAtCallback, 3);
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(unlocker->window(), nullptr);
    EXPECT_TRUE(logged("[Badge] Badges saved"));
    // Stored and saved: a fresh box reads the unlocks back.
    platform::KeyValueBox reread(rt.dataDir(), "data");
    EXPECT_EQ((*reread.retrieve("badges"))["flower"]["unlocked"], true);
}

// A purge (a scene or stage change) cuts the announcement short: the window
// goes, the sender never hears back, and the next save shows the whole queue.
TEST_F(BadgeUnlockerTest, APurgeMidQueueEndsWithoutTheCallbackAndTheNextSaveShowsAllAgain) {
    rt.app().config.debug.autoPlay = true;
    for (const auto* key : {"katanammer", "chainsaw", "flower"}) send(pb::UnlockBadge{.id = key});
    int first = 0, second = 0;
    send(pb::SaveBadges{.callback = [&] { ++first; }});
    ASSERT_NE(unlocker->window(), nullptr);
    EXPECT_EQ(unlocker->window()->badgeId(), "katanammer");
    // Past the first window, into the second.
    for (int f = 0;
         f < 60 * 10 && !(unlocker->window() && unlocker->window()->badgeId() == "chainsaw"); ++f)
        rt.frames(1);
    ASSERT_NE(unlocker->window(), nullptr);
    EXPECT_EQ(unlocker->window()->badgeId(), "chainsaw");
    send(pb::PurgeRogueElements{});
    EXPECT_EQ(unlocker->window(), nullptr);
    // Another second of frames gives a leftover timer or transition the chance to open a window or
    // call back, which must not happen.
    rt.frames(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(unlocker->window(), nullptr);
    // katanammer is still queued although its window had already finished: entries leave the queue
    // only when the whole announcement is complete.
    EXPECT_EQ(queue(), (std::vector<std::string>{"katanammer", "chainsaw", "flower"}));

    std::vector<std::string> shown;
    send(pb::SaveBadges{.callback = [&] { ++second; }});
    for (int f = 0; f < 60 * 20 && second == 0; ++f) {
        if (auto* w = unlocker->window(); w && (shown.empty() || shown.back() != w->badgeId()))
            shown.push_back(w->badgeId());
        rt.frames(1);
    }
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0) << "the purged announcement's sender never hears back";
    EXPECT_EQ(shown, (std::vector<std::string>{"katanammer", "chainsaw", "flower"}));
    EXPECT_TRUE(queue().empty());
}

TEST_F(BadgeUnlockerTest, TheRunFlagsAreSavedAndRestoredWithASavedRun) {
    send(pb::StartGame{.mode = pb::GameModeId::Arcade});
    level([&] {
        kill("fox", 7);
        // The porcupine sets no_miss and no_mistake back to 0 after seven kills, and the two that
        // follow make them 2. no_escape is untouched and reaches 7 + 2 = 9.
        send(pb::Mistake{.type = pb::MistakeType::Porcupine});
        kill("fox", 2);
    });
    send(pb::LevelScore{.hearts = 1});
    send(pb::SaveGame{.currentLevel = true});
    auto& box = rt.app().data();
    auto saved = box.retrieve("savedBadgeUnlocker");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (nlohmann::json{{"allHearts", false},
                                      {"noEscape", true},
                                      {"noPorcupines", false},
                                      {"no_miss", 2},
                                      {"no_escape", 9},
                                      {"no_mistake", 2}}));
    EXPECT_TRUE(logged("[Badge] Save game"));
    // Another run in between, then the saved one resumed.
    send(pb::StartGame{.mode = pb::GameModeId::Arcade});
    // Leaves state that differs from the saved one, three kills and all hearts kept, so the checks
    // below cannot pass on leftovers.
    level([&] { kill("fox", 3); });
    EXPECT_TRUE(unlocker->allHearts());
    send(pb::RestoreSave{});
    // RestoreSave comes first and the start of the run second. With restoreSave set, the start
    // must not reset the flags and counters just read, as an ordinary start would.
    send(pb::StartGame{.mode = pb::GameModeId::Arcade, .restoreSave = true});
    EXPECT_FALSE(unlocker->allHearts());
    EXPECT_TRUE(unlocker->noEscape());
    EXPECT_FALSE(unlocker->noPorcupines());
    EXPECT_EQ(progress("no_miss"), 2);
    EXPECT_EQ(progress("no_escape"), 9);
    EXPECT_EQ(progress("no_mistake"), 2);
    // The record is used up by the resume, so it cannot be applied to a later run.
    EXPECT_FALSE(box.has("savedBadgeUnlocker"));
    EXPECT_TRUE(logged("[Badge] Restore game"));
    // A saved record of the wrong shape changes nothing.
    box.store("savedBadgeUnlocker", {{"allHearts", "yes"}, {"no_miss", "many"}});
    send(pb::RestoreSave{});
    // The text "yes" must not be taken as true; the value from the earlier restore stays.
    EXPECT_FALSE(unlocker->allHearts());
    EXPECT_EQ(progress("no_miss"), 2);
}

}  // namespace
