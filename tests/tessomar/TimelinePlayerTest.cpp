/*
 * Drives TimelinePlayer by hand and checks which actions it calls on its target, in what order and
 * with what values. Recorder is that target: its action table maps the names used in timeline
 * entries to methods, and each of these logs the call along with the player's time. The
 * TimelineTest fixture builds a player around one shared Recorder, and the tests then step it with
 * play, enterFrame, forward or finish and compare the log. Time passes only through these calls,
 * so the results don't depend on a real clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestRuntime.h"
#include "tessomar/TimelinePlayer.h"

namespace {

using tessomar::makeTimeline;
using tessomar::TimelineCall;
using tessomar::TimelinePlayer;

// One logged call: the action's name, the player's time when it ran, and a copy of what the
// TimelineCall held. Duration and progress are empty for an entry that has a start but no end.
struct Call {
    std::string action;
    double time;
    bool firstFrame;
    double delta;
    bool finishing;
    std::optional<double> duration;
    std::optional<double> progress;
    nlohmann::json parameters;
};

// A target whose actions write down every call they get.
class Recorder : public tessomar::Object, public tessomar::Actionable {
public:
    std::vector<Call> calls;
    // Set by the fixture's make. It stays null when a test creates its players directly, and note
    // then logs NAN as the time.
    std::shared_ptr<TimelinePlayer> player;

    void a(const TimelineCall& c) { note("a", c); }
    void b(const TimelineCall& c) { note("b", c); }
    void c(const TimelineCall& c) { note("c", c); }
    void d(const TimelineCall& c) { note("d", c); }
    // Ends the player from inside one of its own calls. The note has to come first because it
    // reads the time from the player that is dropped next.
    void dropPlayer(const TimelineCall& c) {
        note("dropPlayer", c);
        player->destroy();
        player.reset();
    }

    std::vector<std::string> actionsCalled() const {
        std::vector<std::string> names;
        for (const auto& call : calls) names.push_back(call.action);
        return names;
    }

protected:
    const tessomar::ActionTable& actions() const override {
        // Built once and shared by all Recorders, as it holds only names and member pointers. The
        // destroy entry lets a timeline end its own target. The name fly is left out, and the
        // tests for a missing action rely on that.
        static const tessomar::ActionTable table({
            {"a", &Recorder::a},
            {"b", &Recorder::b},
            {"c", &Recorder::c},
            {"d", &Recorder::d},
            {"dropPlayer", &Recorder::dropPlayer},
            {"destroy", &Recorder::destroy},
        });
        return table;
    }

private:
    void note(const std::string& name, const TimelineCall& c) {
        calls.push_back({name, player ? player->time() : NAN, c.firstFrame, c.delta, c.finishing,
                         c.duration, c.progress, c.parameters});
    }
};

struct TimelineTest : ::testing::Test {
    pbtest::TestRuntime rt;
    std::shared_ptr<Recorder> target = std::make_shared<Recorder>();

    // Fills in the timeline and the target, so a test passes only options such as delay, duration
    // or loop. The player is stored in the target as well as returned, which means a test that
    // wants the target to hold the last reference must reset its own pointer.
    std::shared_ptr<TimelinePlayer> make(tessomar::Timeline entries,
                                         TimelinePlayer::Options options = {}) {
        options.timeline = makeTimeline(std::move(entries));
        options.target = target;
        target->player = TimelinePlayer::create(options);
        return target->player;
    }
    const std::vector<Call>& calls() const { return target->calls; }
};

TEST_F(TimelineTest, EntryAtZeroIsCalledOnPlayBeforeAnyFrame) {
    auto player = make({{.action = "a", .at = 0, .parameters = {{"scale", 2}}}});
    EXPECT_TRUE(calls().empty());
    player->play();
    ASSERT_EQ(calls().size(), 1u);
    const auto& c = calls()[0];
    EXPECT_TRUE(c.firstFrame);
    EXPECT_EQ(c.delta, 0);
    // An instant entry counts as a span of length zero that is complete at once, hence duration 0
    // and progress 1 in its single call.
    EXPECT_EQ(c.duration, 0.0);
    EXPECT_EQ(c.progress, 1.0);
    EXPECT_FALSE(c.finishing);
    EXPECT_EQ(c.parameters, (nlohmann::json{{"scale", 2}}));
    // The entry is spent after that call, so later frames leave it alone.
    player->enterFrame(0.1);
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(TimelineTest, SpanIsCalledWhileTheTimeLiesInItThenOnceWithProgressOne) {
    auto player = make({{.action = "a", .from = 0.2, .to = 0.4}});
    player->play();
    // The four frames end at 0.15, 0.30, 0.45 and 0.60. The first is before the span. The second
    // is 0.1 into a length of 0.2, so progress is 0.5. The third is past the end and is cut back
    // to delta 0.2 and progress 1, and the fourth makes no call.
    player->enterFrame(0.15);
    EXPECT_TRUE(calls().empty());
    player->enterFrame(0.15);
    player->enterFrame(0.15);
    player->enterFrame(0.15);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_TRUE(calls()[0].firstFrame);
    EXPECT_NEAR(*calls()[0].progress, 0.5, 1e-9);
    EXPECT_NEAR(calls()[0].delta, 0.1, 1e-9);
    EXPECT_NEAR(*calls()[0].duration, 0.2, 1e-12);
    EXPECT_FALSE(calls()[1].firstFrame);
    EXPECT_EQ(calls()[1].progress, 1.0);
    EXPECT_NEAR(calls()[1].delta, 0.2, 1e-12);
}

TEST_F(TimelineTest, SpansOfEveryShapeEndWithExactlyOneCallAtProgressOne) {
    struct Case {
        const char* what;
        double from, to;
        std::vector<double> frames;
        std::vector<double> progress;  // of each call
    };
    // The progress list holds one value for each expected call. For the span from 0 to 0.5, play
    // gives 0, the frames to 0.25 and 0.5 give 0.5 and 1, and the frame to 0.75 gives nothing. A
    // span that a single frame jumps over still gets its closing call.
    const Case cases[] = {
        {"inside one long frame", 0.1, 0.2, {0.5, 0.1}, {1}},
        {"landing exactly on its end", 0, 0.5, {0.25, 0.25, 0.25}, {0, 0.5, 1}},
        {"of length zero, landed on", 0.25, 0.25, {0.25, 0.25}, {1}},
        {"of length zero, skipped over", 0.25, 0.25, {0.5, 0.5}, {1}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one Recorder, so its log is emptied before each new player.
        target->calls.clear();
        auto player = make({{.action = "a", .from = k.from, .to = k.to}});
        player->play();
        for (double dt : k.frames) player->enterFrame(dt);
        std::vector<double> progress;
        for (const auto& c : calls()) progress.push_back(*c.progress);
        EXPECT_EQ(progress, k.progress);
        EXPECT_TRUE(calls().front().firstFrame);
    }
}

TEST_F(TimelineTest, ASpanThatReachedProgressOneIsNotCalledAgainAtTheSameInstant) {
    auto player =
        make({{.action = "a", .from = 0, .to = 0.5}, {.action = "b", .from = 0, .to = 0}});
    player->play();
    player->play();  // a second play at 0: the zero-length span keeps its single call
    player->forward(0.5);
    player->forward(0);
    player->play();
    player->enterFrame(0.1);
    // The first play calls a and b, the second calls only a, and forward(0.5) calls a at its end.
    // The three steps after that add nothing, because both spans have had their call at progress
    // 1.
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "b", "a", "a"}));
    EXPECT_EQ(calls().back().progress, 1.0);
}

TEST_F(TimelineTest, OpenEntryIsCalledEveryFrameFromItsStartOn) {
    auto player = make({{.action = "a", .from = 0.5}}, {.duration = 1});
    player->play();
    // The eight frames reach 0.25 to 2.0, and the entry is called from 0.5 on, which makes seven
    // calls. The last one has delta 2.0 - 0.5 = 1.5. The player counts as finished once past its
    // duration of 1, yet the open entry is still called.
    for (int i = 0; i < 8; ++i) player->enterFrame(0.25);  // past the duration too
    ASSERT_EQ(calls().size(), 7u);
    EXPECT_TRUE(calls()[0].firstFrame);
    EXPECT_FALSE(calls()[1].firstFrame);
    EXPECT_DOUBLE_EQ(calls()[6].delta, 1.5);
    EXPECT_FALSE(calls()[6].duration);
    EXPECT_FALSE(calls()[6].progress);
    EXPECT_TRUE(player->isFinished());
}

TEST_F(TimelineTest, DelayIsWaitedOnceAndTheFrameThatEndsItAdvancesNothing) {
    auto player =
        make({{.action = "a", .at = 0}, {.action = "b", .from = 0, .to = 1}}, {.delay = 0.5});
    player->play();
    // The waits add up to 0.2, 0.4 and 0.6, so the third frame ends the delay of 0.5. The 0.1 left
    // over is not carried into the timeline, and even the entry at zero has to wait for the fourth
    // frame.
    for (int i = 0; i < 3; ++i) player->enterFrame(0.2);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(player->time(), 0);
    player->enterFrame(0.2);
    EXPECT_DOUBLE_EQ(player->time(), 0.2);
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TimelineTest, LoopingPlayerRestartsAtZeroInTheFrameThatReachesItsDuration) {
    auto player = make({{.action = "a", .at = 0}, {.action = "b", .from = 0.5, .to = 1}},
                       {.delay = 0.1, .loop = true});
    player->play();
    player->enterFrame(0.3);  // the delay, once
    // These frames reach 0.3, 0.6, 0.9 and 1.2. The last passes the duration of 1, so b gets its
    // call at progress 1, the time goes back to 0 and a is called again in the same frame. The
    // extra 0.2 is dropped.
    for (int i = 0; i < 4; ++i) player->enterFrame(0.3);
    EXPECT_EQ(player->time(), 0);
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "b", "b", "b", "a"}));
    EXPECT_EQ(calls()[3].progress, 1.0);  // the last call of the pass, then the restart's
    player->enterFrame(0.3);
    EXPECT_DOUBLE_EQ(player->time(), 0.3);  // no second delay
}

TEST_F(TimelineTest, FinishGivesEveryPendingEntryItsFinalCallInListOrder) {
    auto player = make({
        {.action = "a", .from = 0, .to = 0.5},
        {.action = "b", .from = 0.1, .to = 0.7},
        {.action = "c", .at = 0.8},
        {.action = "d", .from = 0.3},
    });
    player->play();
    player->enterFrame(0.1);
    player->enterFrame(0.2);  // 0.30000000000000004: adding the rest would not land on 0.8
    target->calls.clear();
    player->finish();
    // Compared exactly: finish has to set the time to the duration itself, here the 0.8 of entry
    // c.
    EXPECT_EQ(player->time(), 0.8);
    EXPECT_TRUE(player->isFinished());
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "b", "c", "d"}));
    for (const auto& c : calls()) {
        SCOPED_TRACE(c.action);
        EXPECT_TRUE(c.finishing);
        // The open entry d has no progress to check, but its call is marked as finishing like the
        // others.
        if (c.progress) {
            EXPECT_EQ(*c.progress, 1.0);
        }
    }
    player->enterFrame(0.1);
    EXPECT_EQ(target->actionsCalled().back(), "d");  // only the open entry goes on
}

TEST_F(TimelineTest, SpanEndingAtTheDurationGetsExactlyProgressOneOnFinish) {
    auto player = make({{.action = "a", .from = 0.1, .to = 0.7}});
    player->play();
    player->enterFrame(0.1);
    player->enterFrame(0.2);
    player->finish();
    EXPECT_EQ(calls().back().progress, 1.0);
    // The expected value is written as 0.7 - 0.1 because the comparison is exact and this
    // difference is subject to rounding.
    EXPECT_EQ(calls().back().delta, 0.7 - 0.1);
}

TEST_F(TimelineTest, PlayersOfOneTimelineKeepTheirOwnFlags) {
    // Both players read the same timeline, but each has to remember for itself which entries are
    // spent. If that were kept in the timeline, the first player's call would use up the entry and
    // only one call would be logged.
    auto shared = makeTimeline({{.action = "a", .at = 0.1}});
    auto first = TimelinePlayer::create({.timeline = shared, .target = target});
    auto second = TimelinePlayer::create({.timeline = shared, .target = target});
    first->play();
    second->play();
    for (int i = 0; i < 3; ++i) {
        first->enterFrame(0.1);
        second->enterFrame(0.1);
    }
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(TimelineTest, StopRewindsWithoutClearingFlagsAndRestartClearsThem) {
    auto player = make({{.action = "a", .at = 0}, {.action = "b", .from = 0, .to = 1}});
    player->play();
    player->enterFrame(0.5);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    // Play calls a and b, the frame calls b at 0.5, and stop calls b once more at time 0.
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "b", "b", "b"}));
    EXPECT_EQ(calls().back().progress, 0.0);  // the span is shown at its start again
    player->play();
    EXPECT_EQ(target->actionsCalled().back(), "b");  // the instant entry stays spent
    player->restart();
    // The second play added a fifth call, and restart adds two more: a, whose spent flag was
    // cleared, and b, which again reports a first frame.
    EXPECT_EQ(target->actionsCalled().size(), 7u);
    EXPECT_EQ(calls()[5].action, "a");
    EXPECT_TRUE(calls()[6].firstFrame);
}

TEST_F(TimelineTest, PauseStopsAdvancingAndResumeWaitsForTheNextFrame) {
    auto player = make({{.action = "a", .from = 0, .to = 1}});
    player->play();
    player->pause();
    // A frame that arrives during the pause is lost: it isn't added on resume.
    player->enterFrame(0.5);
    EXPECT_EQ(player->time(), 0);
    player->resume();
    EXPECT_EQ(calls().size(), 1u);
    player->enterFrame(0.5);
    EXPECT_EQ(calls().size(), 2u);
    player->forward(0.25);  // applied at once
    EXPECT_EQ(calls().back().progress, 0.75);
}

TEST_F(TimelineTest, MissingActionIsASoftErrorNamingIt) {
    auto player = make({{.action = "fly", .at = 0}, {.action = "a", .at = 0}});
    // Caught by hand instead of with EXPECT_THROW because the message has to be checked too.
    try {
        player->play();
        FAIL() << "no soft error";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(), "Timeline error: action fly does not exist in target.");
    }
}

TEST(Timeline, OnADeviceAMissingActionIsPrintedAndTheOtherEntriesStillPlay) {
    pbtest::TestRuntime rt({.mode = platform::RunMode::Device});
    auto target = std::make_shared<Recorder>();
    auto player = TimelinePlayer::create(
        {.timeline =
             makeTimeline({{.action = "fly", .at = 0}, {.action = "a", .from = 0, .to = 1}}),
         .target = target});
    // Throws away what was printed so far, so that the count below covers only the timeline's own
    // lines.
    rt.takeLines();
    player->play();
    player->enterFrame(0.5);
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "a"}));
    const auto lines = rt.takeLines();
    EXPECT_EQ(lines.size(), 1u);  // the instant entry counts as done after its one visit
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Timeline error: action fly does not exist in target."),
              std::string::npos);
}

TEST_F(TimelineTest, AnActionMayEndThePlayerOrTheTarget) {
    auto player = make({{.action = "a", .at = 0},
                        {.action = "dropPlayer", .at = 0.1},
                        {.action = "b", .at = 0.1}});
    player->play();
    // From here on the target's pointer is the only one, so dropPlayer releases the player while
    // its enterFrame is still running. Entry b is due in the same frame but must not be called
    // after that.
    player.reset();
    // The target holds the only reference and drops it during the call.
    target->player->enterFrame(0.2);
    EXPECT_EQ(target->player, nullptr);
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a", "dropPlayer"}));

    target->calls.clear();
    auto second = make({{.action = "destroy", .at = 0}, {.action = "a", .at = 0}});
    second->play();
    EXPECT_FALSE(target->alive());
    // The destroy action logs nothing itself, so an empty log shows that a, next in the list at
    // the same instant, was skipped.
    EXPECT_TRUE(calls().empty());
    second->enterFrame(0.1);
}

TEST_F(TimelineTest, ATargetDestroyedUnderARunningPlayerGetsNoMoreCalls) {
    auto player = make({{.action = "a", .from = 0, .to = 1}, {.action = "b", .at = 0.5}});
    player->play();
    target->destroy();
    // This frame would have reached both entries, and finish would have closed them. Only the call
    // made by play, before the target was destroyed, may be in the log.
    player->enterFrame(0.6);
    player->finish();
    EXPECT_EQ(target->actionsCalled(), (std::vector<std::string>{"a"}));
}

TEST_F(TimelineTest, EntriesWithoutAValidTimeAreRefusedAtCreation) {
    // The three refusals are an entry with no time at all, a span that ends before it starts, and
    // an end without a start.
    EXPECT_THROW(make({{.action = "a"}}), tessomar::SoftError);
    EXPECT_THROW(make({{.action = "a", .from = 0.5, .to = 0.2}}), tessomar::SoftError);
    EXPECT_THROW(make({{.action = "a", .to = 0.2}}), tessomar::SoftError);
}

TEST_F(TimelineTest, DurationDefaultsToTheLatestTimeOfAnyEntry) {
    // The start of an open entry counts as well, so c at 1.2 outlasts the span that ends at 0.9. A
    // duration given in the options takes the place of this value.
    EXPECT_DOUBLE_EQ(make({{.action = "a", .at = 0.3},
                           {.action = "b", .from = 0.1, .to = 0.9},
                           {.action = "c", .from = 1.2}})
                         ->duration(),
                     1.2);
    EXPECT_DOUBLE_EQ(make({{.action = "a", .at = 0.3}}, {.duration = 2})->duration(), 2);
}

}  // namespace
