// Scripted fingers through the headless platform: what each gesture announces,
// frame by frame, and what it hits.

#include <gtest/gtest.h>

#include <cmath>

#include "game/Gesture.h"
#include "game/GestureDetector.h"
#include "game/MissedGestures.h"
#include "src/game/animals/TestAnimals.h"

namespace {

using pb::HitType;
using pbtest::GestureStage;
using pbtest::Trace;
namespace claims = pbtest::claims;

// A fox sets only a tap priority, so it makes no swipe claim. The name starts its trace lines
// ("fox hit t1"), so a test with two foxes passes different names to tell them apart.
pbtest::TestAnimal::Options fox(double x, double y, const std::string& name = "fox") {
    return {.name = name, .type = "fox", .position = {x, y}, .tapPriority = claims::kFox};
}

// Rabbits sit at y 100, the height at which the horizontal strokes in these tests run, so only x
// and width vary. The width is the length such a stroke cuts through, which decides between
// claimants in the cut tests.
pbtest::TestAnimal::Options rabbit(double x, double width, const std::string& name = "rabbit") {
    return {.name = name,
            .type = "rabbit",
            .position = {x, 100},
            .width = width,
            .height = 40,
            .swipePriority = claims::kRabbit};
}

// The tortoise is first hit by the held tap and then held as a push. With the default of 40, a
// finger that stays 40 frames kills it, while one that leaves after 12 gets the tap's hit taken
// back.
pbtest::TestAnimal::Options tortoise(int framesToKill = 40) {
    return {.name = "tortoise",
            .type = "tortoise",
            .position = {100, 100},
            .tapPriority = claims::kTortoise,
            .holds = HitType::Push,
            .holdFramesToKill = framesToKill,
            .givesBackTap = true};
}

// A held finger becomes a tap once it is 0.1 s old and has seen 3 frames.
TEST(GestureTap, HeldStillTapsAtATenthOfASecondAndThreeFrames) {
    GestureStage stage;
    stage.ground(fox(100, 100));
    stage.down(100, 100);
    // Five frames at 60 fps are 0.083 s: the three-frame condition is already met but the age is
    // not, so nothing beyond the start may be announced yet.
    stage.frames(5);
    // Taking the trace also empties it, so the next check sees only what the sixth frame added.
    EXPECT_EQ(stage.take(), (Trace{"t1 started"}));
    stage.frames(1);  // 6 frames at 60 fps: 0.1 s
    EXPECT_EQ(stage.take(), (Trace{"t1 tap f6", "fox hit t1", "fox dead"}));
}

// Frames 50 ms apart pull the two conditions of a held tap apart: the age reaches 0.1 s at frame
// 2, the frame count reaches 3 a frame later. The tap has to wait for the later of the two.
TEST(GestureTap, OnASlowDeviceTheTapWaitsForTheThirdFrame) {
    GestureStage stage;
    stage.down(100, 100);
    // The hand-fed times continue from the platform's clock, so the first one is 50 ms after the
    // touch and not an arbitrary jump.
    double now = stage.rt.platform().millis();
    stage.frameAt(now += 50);
    stage.frameAt(now += 50);  // 0.1 s already, but only 2 frames
    EXPECT_EQ(stage.take(), (Trace{"t1 started"}));
    stage.frameAt(now += 50);
    EXPECT_EQ(stage.take(), (Trace{"t1 tap f3"}));
}

// What a lift within the push delay announces, by how far the finger went.
TEST(GestureTap, LiftWithinFourTenthsIsATapUnlessItSwiped) {
    struct Case {
        const char* name;
        double moveTo;  // x the finger slides to in the second frame; 0: stays
        // The whole time the finger is down, counting the frame that runs before the slide: 18
        // frames are 0.3 s.
        int heldFrames;
        Trace trace;
        std::vector<std::string> mistakes;
    };
    // A still finger taps at f6 when held that long, but the two that slid get no tap there;
    // theirs comes with the lift, at f18 and f12. In the last case the tap did come at f6, and
    // since 27 frames are past the 0.4 s delay, what is missed is a push and not a tap.
    const Case cases[] = {
        {"still, 0.05 s",
         0,
         3,
         {"t1 started", "t1 tap f3", "t1 missed tap", "mistake missedtap"},
         {"[Mistake] Gesture made no hit"}},
        {"10 units, 0.3 s",
         110,
         18,
         {"t1 started", "t1 tap f18", "t1 missed tap", "mistake missedtap"},
         {"[Mistake] Gesture made no hit"}},
        // Beyond the first partial step, still short of a swipe.
        {"13 units, 0.2 s",
         113,
         12,
         {"t1 started", "t1 swipe partial f1 a0", "t1 tap f12", "t1 missed tap",
          "mistake missedtap"},
         {"[Mistake] Gesture made no hit"}},
        // Past the push delay: a push, and its miss is the only one.
        {"still, 0.45 s",
         0,
         27,
         {"t1 started", "t1 tap f6", "t1 missed push", "mistake missedpush"},
         {"[Mistake] Push detected but no hit recorded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GestureStage stage;
        // Nothing reads this object, yet the "mistake missedtap" and "mistake missedpush" lines
        // depend on it: tests that leave it out see the "missed" line alone. It has to live as
        // long as the case runs.
        auto misses = pb::MissedGestures::create();
        auto finger = stage.down(100, 100);
        // One frame passes before the slide, which is why the partial step is stamped f1. The loop
        // body then runs heldFrames - 1 more, so the tap's frame number equals heldFrames.
        stage.frames(1);
        double x = 100;
        if (c.moveTo != 0) {
            x = c.moveTo;
            stage.move(finger, x, 100);
        }
        stage.frames(c.heldFrames - 1);
        stage.up(finger, x, 100);
        stage.frames(2);
        EXPECT_EQ(stage.take(), c.trace);
        EXPECT_EQ(stage.lines("[Mistake]"), c.mistakes);
        // Whatever the verdict, a lifted finger must also leave the detector, or finished gestures
        // would pile up there.
        EXPECT_EQ(stage.detector->gestureCount(), 0u);
    }
}

// The fox is hit by the tap at f6, but that hit does not count for the push. 24 frames are exactly
// 0.4 s, and that already counts as a push, so the gesture misses although it killed something.
TEST(GestureTap, AHeldTapThatHitSomethingStillMissesAsAPush) {
    GestureStage stage;
    stage.ground(fox(100, 100));
    auto finger = stage.down(100, 100);
    stage.frames(24);
    stage.up(finger, 100, 100);
    stage.frames(1);
    EXPECT_EQ(stage.take(),
              (Trace{"t1 started", "t1 tap f6", "fox hit t1", "fox dead", "t1 missed push"}));
}

// The stroke's direction runs from +x towards screen-down.
TEST(GestureSwipe, PartialStepsThenTheFinalSwipeWithItsAngle) {
    struct Case {
        double dx, dy;
        long angle;
    };
    // Angles are signed: straight up is -90 and not 270, straight left is 180. The diagonal (1, 1)
    // points right and down and gives 45.
    const Case cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, -90}, {1, 1, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        GestureStage stage;
        auto finger = stage.down(160, 100);
        stage.frames(1);
        // Dividing by the length makes each step 14 units in any direction. For (1, 1) the length
        // is 1.414, so each axis moves about 9.9 per event. After five events the finger is 14,
        // 28, 42, 56 and 70 units from its start in turn.
        const double unit = 14 / std::hypot(c.dx, c.dy);  // 14 units per event
        for (int step = 1; step <= 5; ++step) {
            stage.move(finger, 160 + c.dx * unit * step, 100 + c.dy * unit * step);
            stage.frames(1);
        }
        const auto a = " a" + std::to_string(c.angle);
        // The first four distances, up to 56 units, give one partial step each; 70 units ends the
        // stroke as a final swipe at f5. With no animal on the ground, the miss follows at once.
        EXPECT_EQ(stage.take(),
                  (Trace{"t1 started", "t1 swipe partial f1" + a, "t1 swipe partial f2" + a,
                         "t1 swipe partial f3" + a, "t1 swipe partial f4" + a,
                         "t1 swipe final f5" + a, "t1 missed swipe"}));
        EXPECT_EQ(stage.lines("[Mistake]"),
                  (std::vector<std::string>{"[Mistake] Swipe detected but no hit recorded"}));
    }
}

// The first event already covers 50 units, far enough for several steps, but each event sends just
// one. The next three events move a single unit and still send a step each; the fifth finds none
// left, and 54 units are too short for the final swipe.
TEST(GestureSwipe, AJumpSendsOnePartialStepPerEvent) {
    GestureStage stage;
    auto finger = stage.down(100, 100);
    stage.frames(1);
    for (double x : {150, 151, 152, 153, 154}) {
        stage.move(finger, x, 100);
        stage.frames(1);
    }
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 swipe partial f1 a0", "t1 swipe partial f2 a0",
                                   "t1 swipe partial f3 a0", "t1 swipe partial f4 a0"}));
    EXPECT_EQ(stage.detector->gesture(finger)->swipeSentCount(), 4);
}

TEST(GestureSwipe, AShortStrokeBecomesASwipeOnceOlderThanAQuarterSecond) {
    GestureStage stage;
    auto finger = stage.down(100, 100);
    stage.frames(1);
    // 20 units are enough for one partial step but well short of the length that ends a stroke, so
    // only age can turn this one into a final swipe.
    stage.move(finger, 120, 100);
    stage.frames(13);
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 swipe partial f1 a0"}));
    stage.frames(1);  // 15 frames: exactly 0.25 s, not older
    EXPECT_TRUE(stage.take().empty());
    // Frame 16 is 0.267 s, the first frame older than the limit. Together with the silent frame
    // before it, this pins the comparison as strictly greater than 0.25 s.
    stage.frames(1);
    EXPECT_EQ(stage.take(), (Trace{"t1 swipe final f16 a0", "t1 missed swipe"}));
}

TEST(GestureSwipe, DirectCutsWinAndShortCutsOnlyCountAlone) {
    struct Case {
        const char* name;
        std::vector<pbtest::TestAnimal::Options> animals;
        Trace hits;
    };
    // Only 10 units wide, so a horizontal stroke can make no more than a short cut through the
    // bat, however long the stroke is.
    auto bat = [](double x) {
        return pbtest::TestAnimal::Options{.name = "bat",
                                           .type = "bat",
                                           .position = {x, 100},
                                           .width = 10,
                                           .height = 40,
                                           .swipePriority = claims::kBat};
    };
    // The bat outranks the rabbit, as the third case shows: cuts of 20 and 10 are both short, so
    // priority decides. In the first case the rabbit's 40 is a direct cut, which shuts out the
    // bat's short one despite its priority. Length matters among short cuts only when priorities
    // tie, as with 10 against 20 in the last case. At most one short cut is hit.
    const Case cases[] = {
        {"rabbit cut by 40, bat by 10", {rabbit(60, 40), bat(110)}, {"rabbit hit t1"}},
        {"bat alone, cut by 10", {bat(110)}, {"bat hit t1"}},
        {"two short cuts: the higher priority", {rabbit(60, 20), bat(110)}, {"bat hit t1"}},
        {"equal priority: the longer cut",
         {rabbit(40, 10, "small"), rabbit(80, 20, "wide")},
         {"wide hit t1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GestureStage stage;
        for (const auto& a : c.animals) stage.ground(a);
        auto finger = stage.down(20, 100);
        stage.frames(1);
        // 110 units in a single event go straight to the final swipe, with no partial steps before
        // it, so all claims are weighed together in one decision.
        stage.move(finger, 130, 100);  // past the longest swipe at once
        stage.frames(1);
        Trace expected{"t1 started", "t1 swipe final f1 a0"};
        for (const auto& h : c.hits) expected.push_back(h);
        // The name is the part of the hit line before the first space, "bat hit t1" giving "bat",
        // so animal names here must not contain spaces. Each case expects one hit and therefore
        // one death.
        expected.push_back(c.hits.front().substr(0, c.hits.front().find(' ')) + " dead");
        EXPECT_EQ(stage.take(), expected);
    }
}

TEST(GestureSwipe, APartialStepCutsThroughBeforeTheStrokeEnds) {
    GestureStage stage;
    // The rabbit is as wide as the stroke is long, 30 units from x 20 to 50, so the partial step
    // alone cuts through it and no final swipe is needed for the hit.
    stage.ground(rabbit(35, 30));
    auto finger = stage.down(20, 100);
    stage.frames(1);
    stage.move(finger, 50, 100);  // 30 units: the first partial step
    stage.frames(1);
    EXPECT_EQ(stage.take(),
              (Trace{"t1 started", "t1 swipe partial f1 a0", "rabbit hit t1", "rabbit dead"}));
    stage.up(finger, 50, 100);
    stage.frames(1);
    // Released 30 units away: the final swipe, with the rabbit's hit already counted.
    EXPECT_EQ(stage.take(), (Trace{"t1 swipe final f2 a0"}));
}

// A glitching finger that jumps across the screen in its first event.
TEST(GestureSwipe, AStrayJumpCancelsTheGestureWithoutAMiss) {
    GestureStage stage;
    // Ten frames of holding would kill this tortoise. The 30 frames run after the jump would
    // therefore show a death if the hold went on past the cancel.
    stage.ground(tortoise(10));
    auto finger = stage.down(100, 100);
    stage.frames(1);
    stage.move(finger, 170, 100);
    stage.frames(30);  // over: the tortoise is not held on through these
    stage.up(finger, 170, 100);
    stage.frames(1);
    // The tortoise is told of the end although it was never hit: the jump comes after one frame,
    // long before the held tap at f6. No missed swipe follows the cancel.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 swipe final f1 a0", "tortoise ended t1"}));
    EXPECT_EQ(stage.lines("[Gesture]"),
              (std::vector<std::string>{"[Gesture] Cancel swipe as the distance between the last "
                                        "points is too large, distance=70, #points=2, "
                                        "duration=0.016666666666667"}));
    EXPECT_EQ(stage.detector->gestureCount(), 0u);  // dropped when the finger lifted
}

// At release a stray-swipe cancel and the release itself both end the
// gesture; the tortoise gives its hit back once and the miss comes once.
TEST(GestureSwipe, AStrayJumpAtReleaseEndsTheListenersOnce) {
    GestureStage stage;
    auto t = stage.ground(tortoise());
    // Keeps the gesture alive beyond the lift. The detector drops it then, and the counts are read
    // only afterwards.
    std::shared_ptr<pb::Gesture> gesture;
    auto sub = stage.rt.fw().bus.on<pb::GestureStarted>(
        [&](const pb::GestureStarted& e) { gesture = e.gesture; });
    auto finger = stage.down(100, 100);
    stage.frames(1);
    // The finger lifts 70 units from its last point with no move event between, so the jump and
    // the release arrive as one event and both try to end the gesture.
    stage.up(finger, 170, 100);
    stage.frames(1);
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 swipe final f1 a0", "tortoise ended t1",
                                   "t1 missed swipe"}));
    EXPECT_EQ(t->endedCalls, 1);
    // A hit given back a second time would push these counts below zero; exactly zero shows that
    // ending twice did no harm.
    EXPECT_EQ(gesture->hitCount(), 0);  // read after destroy: the counts stay whole
    EXPECT_EQ(gesture->hits(HitType::Push), 0);
    EXPECT_EQ(stage.lines("[Mistake]"),
              (std::vector<std::string>{"[Mistake] No target for swipe"}));
}

// A pause that comes in the middle of a release ends the gesture there: the
// tortoise gives its hit back, and nothing is judged while the game is paused.
TEST(GestureSwipe, APauseDuringTheReleaseLeavesNothingToJudge) {
    GestureStage stage;
    stage.ground(tortoise());
    // The pause is set from inside the handler of the swipe announcement, so the gesture is ended
    // while its release is still being worked through. The steps after the announcement must cope
    // with that.
    auto pauseOnSwipe = stage.rt.fw().bus.on<pb::SwipeDetected>(
        [&](const pb::SwipeDetected&) { stage.pause(true); });
    auto finger = stage.down(100, 100);
    stage.frames(3);
    // 30 units are enough for a lift to count as a final swipe, even at frame 3, where the stroke
    // is neither long nor old enough to end by itself. Without the pause, a swipe that hit nothing
    // would be judged a miss.
    stage.up(finger, 130, 100);
    stage.frames(1);
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 swipe final f3 a0", "tortoise ended t1"}));
    EXPECT_TRUE(stage.lines("[Gesture]").empty());
    EXPECT_TRUE(stage.lines("[Mistake]").empty());
}

// A finger held still, then dragged on empty ground: the push moment and the
// final swipe each miss; the release, having seen a miss, adds none.
TEST(GestureMiss, APushThenASwipeOnEmptyGroundMissTwiceAndTheReleaseNotAgain) {
    GestureStage stage;
    auto finger = stage.down(100, 100);
    // 25 frames are 0.417 s, one frame past the push delay, so the push has been judged before the
    // finger moves.
    stage.frames(25);  // a push on empty ground: the first miss
    stage.move(finger, 130, 100);
    // The partial step is stamped f25. The gesture is by now far older than 0.25 s, so the final
    // swipe follows at f26 although the finger moved only 30 units.
    stage.frames(2);  // a final swipe with nothing under it: the second
    stage.up(finger, 130, 100);
    stage.frames(1);
    EXPECT_EQ(stage.take(),
              (Trace{"t1 started", "t1 tap f6", "t1 missed push", "t1 swipe partial f25 a0",
                     "t1 swipe final f26 a0", "t1 missed swipe"}));
    EXPECT_EQ(stage.lines("[Mistake]"),
              (std::vector<std::string>{"[Mistake] Push detected but no hit recorded",
                                        "[Mistake] Swipe detected but no hit recorded"}));
}

TEST(GestureHold, AHeldTortoiseTurnsTheGestureIntoAPushWithoutAMiss) {
    GestureStage stage;
    stage.ground(tortoise(40));
    std::shared_ptr<pb::Gesture> gesture;
    auto sub = stage.rt.fw().bus.on<pb::GestureStarted>(
        [&](const pb::GestureStarted& e) { gesture = e.gesture; });
    auto finger = stage.down(100, 100);
    // 24 frames are 0.4 s, the push delay. The type is read here, with the finger still down, to
    // show that the change does not wait for the lift.
    stage.frames(24);
    EXPECT_EQ(gesture->type(), pb::GestureType::Push);
    // Brings the total to 40 frames, the number this tortoise needs to die, just before the finger
    // lifts.
    stage.frames(16);
    stage.up(finger, 100, 100);
    stage.frames(1);
    // Unlike the fox, which is hit by the tap alone, the tortoise is also held as a push. That
    // counts as the push's hit, so no "missed push" line appears.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 tap f6", "tortoise hit t1", "tortoise held t1",
                                   "tortoise dead", "tortoise ended t1"}));
    EXPECT_TRUE(stage.lines("[Mistake]").empty());
}

// Let go too early, the tortoise gives everything back and the gesture is
// judged as if it had never held it: a tap that hit nothing.
TEST(GestureHold, ATortoiseLetGoEarlyLeavesATapThatMissed) {
    GestureStage stage;
    stage.ground(tortoise(40));
    auto finger = stage.down(100, 100);
    // 12 frames are 0.2 s: past the held tap at f6, but short of both the push delay and the 40
    // frames needed for the kill.
    stage.frames(12);
    stage.up(finger, 100, 100);
    stage.frames(1);
    // The tap is announced twice. Giving the hit back resets the gesture, so the lift at f12 is
    // judged afresh as a tap, and with the tortoise's hit gone it counts as a miss.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 tap f6", "tortoise hit t1",
                                   "tortoise ended t1", "t1 tap f12", "t1 missed tap"}));
    EXPECT_EQ(stage.lines("[Gesture]"), (std::vector<std::string>{"[Gesture] Gesture reset: Tap"}));
}

TEST(GestureFingers, TwoFingersAtOnceAreTwoGestures) {
    GestureStage stage;
    stage.ground(fox(60, 100, "left"));
    stage.ground(fox(250, 100, "right"));
    // Fingers are numbered in the order they touch down, so this one is t1 and the next t2.
    auto a = stage.down(60, 100);
    auto b = stage.down(250, 100);
    stage.frames(1);
    EXPECT_EQ(stage.detector->gestureCount(), 2u);
    EXPECT_NE(stage.detector->gesture(a), stage.detector->gesture(b));
    stage.frames(5);
    // Both gestures reach their tap in the same frame, yet the lines do not mix: everything t1
    // causes, down to the death, comes before t2's tap.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t2 started", "t1 tap f6", "left hit t1",
                                   "left dead", "t2 tap f6", "right hit t2", "right dead"}));
}

TEST(GestureClaims, TheHighestPriorityThenTheNearestClaimantIsHit) {
    struct Case {
        const char* name;
        std::vector<pbtest::TestAnimal::Options> animals;
        double tapX;
        std::string hit;
    };
    auto bird = pbtest::TestAnimal::Options{
        .name = "bird", .type = "bird", .position = {100, 100}, .tapPriority = claims::kBird};
    // The bird wins whichever of the two is placed first, so placing order does not matter between
    // different priorities; it only breaks a complete tie. Among equals distance decides: a tap at
    // 105 is 15 from "far" and 5 from "near". Priority comes before distance, though: the last fox
    // is 10 away and still beats the porcupine right under the finger.
    const Case cases[] = {
        {"bird over fox", {fox(100, 100), bird}, 100, "bird"},
        {"fox over bird", {bird, fox(100, 100)}, 100, "bird"},
        {"nearer fox", {fox(90, 100, "far"), fox(110, 100, "near")}, 105, "near"},
        {"complete tie: the earlier claim",
         {fox(100, 100, "first"), fox(100, 100, "second")},
         100,
         "first"},
        {"fox over porcupine",
         {pbtest::TestAnimal::Options{.name = "porcupine",
                                      .type = "porcupine",
                                      .position = {100, 100},
                                      .tapPriority = claims::kPorcupine,
                                      .mistakePriority = claims::kPorcupineSwipe},
          fox(110, 100)},
         100,
         "fox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GestureStage stage;
        for (const auto& a : c.animals) stage.ground(a);
        stage.down(c.tapX, 100);
        // Six frames bring the held tap, which is when the claims are settled, so the finger need
        // not lift.
        stage.frames(6);
        EXPECT_EQ(stage.take(),
                  (Trace{"t1 started", "t1 tap f6", c.hit + " hit t1", c.hit + " dead"}));
    }
}

// Kinds the game does not have, declaring their priorities next to their class
// as every kind does: the gesture knows nothing of them.
struct Mole {
    static constexpr pb::ClaimPriority kTapPriority = pb::ClaimPriority::tap("mole", 9);
};
// Bramble and Hedge share the number 6 and differ only in how the priority is made, as a mistake
// or as an ordinary swipe. Any difference in the outcome therefore comes from that alone.
struct Bramble {
    static constexpr pb::ClaimPriority kSwipePriority =
        pb::ClaimPriority::mistakeSwipe("bramble", 6);
};
struct Hedge {
    static constexpr pb::ClaimPriority kSwipePriority = pb::ClaimPriority::swipe("hedge", 6);
};

TEST(GestureClaims, ANewKindClaimsWithThePriorityItDeclares) {
    GestureStage stage;
    stage.ground(
        {.name = "bird", .type = "bird", .position = {100, 100}, .tapPriority = claims::kBird});
    // The mole stands on the same spot as the bird and is placed second, so neither distance nor
    // order can favour it. Only its declared priority explains the hit.
    stage.ground({.name = "mole",
                  .type = "mole",
                  .position = {100, 100},
                  .tapPriority = Mole::kTapPriority});
    stage.down(100, 100);
    stage.frames(6);
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 tap f6", "mole hit t1", "mole dead"}));
}

TEST(GestureClaims, ASwipeKindDeclaresWhetherItsClaimIsAMistake) {
    struct Case {
        pb::ClaimPriority priority;
        Trace hits;
    };
    const Case cases[] = {
        // A mistake claim counts only when nothing was cut through.
        {Bramble::kSwipePriority, {"rabbit hit t1", "rabbit dead"}},
        {Hedge::kSwipePriority, {"rabbit hit t1", "rabbit dead", "thorns hit t1", "thorns dead"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.priority.name));
        GestureStage stage;
        // Rabbit and thorns are both 40 wide and lie apart on the same stroke, so each is a direct
        // cut. Direct cuts are all hit together, which is why Hedge's thorns die along with the
        // rabbit.
        stage.ground(rabbit(100, 40));
        stage.ground({.name = "thorns",
                      .type = std::string(c.priority.name),
                      .position = {200, 100},
                      .width = 40,
                      .height = 40,
                      .swipePriority = c.priority});
        auto finger = stage.down(40, 100);
        stage.frames(1);
        stage.move(finger, 260, 100);
        stage.frames(1);
        stage.up(finger, 260, 100);
        stage.frames(1);
        auto trace = stage.take();
        // Drops the gesture's own lines, which start with "t1 ", and keeps the animals' lines,
        // where t1 stands at the end.
        std::erase_if(trace, [](const std::string& l) { return l.starts_with("t1 "); });
        EXPECT_EQ(trace, c.hits);
    }
}

// This porcupine claims taps and swipes and can also register as a potential mistake. Touching it
// does no harm by itself; its consequence comes only if the gesture ends without a hit.
pbtest::TestAnimal::Options porcupine() {
    return {.name = "porcupine",
            .type = "porcupine",
            .position = {100, 100},
            .tapPriority = claims::kPorcupine,
            .swipePriority = claims::kPorcupineSwipe,
            .mistakePriority = claims::kPorcupineSwipe,
            .consequence = pbtest::Consequence::Mistake};
}

TEST(GestureClaims, APotentialMistakeTakesOverATapThatHitNothing) {
    GestureStage stage;
    stage.ground(porcupine());
    auto finger = stage.down(100, 100);
    stage.frames(3);
    stage.up(finger, 100, 100);
    stage.frames(1);
    // The porcupine's mistake stands in for the ordinary miss: there is no "t1 missed tap" line,
    // although the log still says that the gesture made no hit before it says that the mistake was
    // activated.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 tap f3", "porcupine claims mistake t1",
                                   "porcupine mistake t1", "mistake porcupine"}));
    EXPECT_EQ(stage.lines("[Mistake]"),
              (std::vector<std::string>{
                  "[Mistake] Gesture made no hit",
                  "[Mistake] Potential mistake activated because gesture made no hit"}));
}

TEST(GestureClaims, APotentialMistakeStaysQuietWhenSomethingElseWasHit) {
    GestureStage stage;
    auto p = porcupine();
    p.position = {40, 100};
    stage.ground(p);
    stage.ground(rabbit(120, 40));
    auto finger = stage.down(40, 100);
    stage.frames(6);               // the held tap touches the porcupine
    stage.move(finger, 160, 100);  // then the finger slices the rabbit
    stage.frames(1);
    stage.up(finger, 160, 100);
    stage.frames(1);
    // The porcupine registers its claim at the tap, but no "porcupine mistake" line follows. The
    // rabbit's hit later in the same gesture is enough to keep the claim from being used at the
    // lift.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 tap f6", "porcupine claims mistake t1",
                                   "t1 swipe final f6 a0", "rabbit hit t1", "rabbit dead"}));
    EXPECT_TRUE(stage.lines("[Mistake]").empty());
}

TEST(GestureClaims, TheRaccoonsCounterIsAMissThatCostsNoHealth) {
    GestureStage stage;
    // Needed for the "mistake missedswipe" line, which shows that the noDamage mark is passed on
    // from the gesture's miss to the mistake made out of it.
    auto misses = pb::MissedGestures::create();
    stage.ground({.name = "raccoon",
                  .type = "raccoon",
                  .position = {100, 100},
                  .width = 40,
                  .height = 40,
                  .swipePriority = claims::kMissedRaccoon,
                  .mistakePriority = claims::kMissedRaccoon,
                  .consequence = pbtest::Consequence::CounteredSlice,
                  .mistakeAtOnce = true});
    auto finger = stage.down(60, 100);
    stage.frames(1);
    stage.move(finger, 140, 100);
    stage.frames(1);
    stage.up(finger, 140, 100);
    stage.frames(1);
    // The raccoon's mistake comes without a "claims mistake" line before it, since it acts at once
    // and does not wait to see whether something else is hit. The gesture still counts as a missed
    // swipe, but one marked noDamage.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 swipe final f1 a0", "raccoon mistake t1",
                                   "t1 missed swipe noDamage", "mistake missedswipe noDamage"}));
}

TEST(GestureBadges, KillsByTapAndSliceInOneGesture) {
    struct Case {
        const char* name;
        bool withFox;
        int rabbits;
        Trace badges;
        // Stands last with a default so that the other cases can leave it out. At 2, the first
        // rabbit survives its cut: three hits but two kills, and no badge.
        int firstRabbitHealth = 1;
    };
    const Case cases[] = {
        {"tap and slice", true, 1, {"badge katanammer"}},
        {"three slices", false, 3, {"badge bladewright"}},
        {"tap and three slices", true, 3, {"badge katanammer", "badge bladewright"}},
        {"one kill", true, 0, {}},
        // Three swipe hits are not enough: the stroke must also kill three.
        {"three slices, two kills", false, 3, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GestureStage stage;
        if (c.withFox) stage.ground(fox(40, 100));
        // The rabbits stand at 100, 140 and 180, each 30 wide with 10 between them, so the single
        // stroke from 40 to 230 cuts every one directly.
        for (int i = 0; i < c.rabbits; ++i) {
            auto r = rabbit(100 + 40 * i, 30, "rabbit" + std::to_string(i));
            if (i == 0) r.health = c.firstRabbitHealth;
            stage.ground(r);
        }
        auto finger = stage.down(40, 100);
        stage.frames(6);  // the fox falls to the held tap
        stage.move(finger, 230, 100);
        stage.frames(1);
        stage.up(finger, 230, 100);
        stage.frames(1);
        Trace badges;
        // Hits, deaths and misses differ from case to case, for instance when no fox is there to
        // take the tap, so only the badge lines are compared, in the order they were given.
        for (const auto& line : stage.take())
            if (line.rfind("badge ", 0) == 0) badges.push_back(line);
        EXPECT_EQ(badges, c.badges);
    }
}

// --- the gesture on its own -------------------------------------------------

class LoneGesture : public ::testing::Test {
protected:
    // Declared before the gesture on purpose: members are built in this order and destroyed in
    // reverse, so the runtime is there for the gesture's whole life. The gesture is made without a
    // detector, and its trace lines carry t0.
    pbtest::TestRuntime rt;
    std::shared_ptr<pb::Gesture> gesture = pb::Gesture::create({.position = {100, 100}});
};

TEST_F(LoneGesture, GivingAHitBackTwiceLeavesTheCountsAtZero) {
    gesture->addHit(HitType::Big);
    gesture->removeHit(HitType::Big);
    // A type that was counted before and is now at zero may be given back again without effect. A
    // type that was never counted is an error, as the next test shows.
    gesture->removeHit(HitType::Big);
    EXPECT_EQ(gesture->hits(HitType::Big), 0);
    EXPECT_EQ(gesture->hitCount(), 0);
    gesture->addHit(HitType::Tap);
    // Had the extra removal taken the total to -1, this new hit would bring it to 0 and not 1.
    EXPECT_EQ(gesture->hitCount(), 1);
}

TEST_F(LoneGesture, GivingBackAHitNeverCountedIsASoftError) {
    gesture->addHit(HitType::Tap);
    try {
        gesture->removeHit(HitType::Dismantle);
        // Ends the test right here if nothing was thrown. A plain EXPECT_THROW would not do,
        // because the message is checked as well.
        FAIL() << "no soft error";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot remove a hit because no hit of type dismantle have been previously "
                     "added.");
    }
    // The refused removal must leave the tap's count as it was.
    EXPECT_EQ(gesture->hitCount(), 1);
}

TEST_F(LoneGesture, APriorityOfTheOtherKindIsASoftError) {
    auto animal = pbtest::TestGroundAnimal::create(fox(100, 100));
    try {
        gesture->registerTap(animal, claims::kRabbit);
        FAIL() << "no soft error";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(), "[Gesture] Unknown tap priority: rabbit");
    }
    // The same rule the other way round: the fox's priority is a tap priority, and a potential
    // mistake takes only the swipe kind.
    EXPECT_THROW(gesture->registerPotentialMistake(animal, claims::kFox), tessomar::SoftError);
}

TEST_F(LoneGesture, ThePotentialMistakeWithTheHighestSwipeNumberIsTaken) {
    pbtest::Trace trace;
    auto make = [&](const char* name, const pb::ClaimPriority& priority) {
        return pbtest::TestGroundAnimal::create({.name = name,
                                                 .mistakePriority = priority,
                                                 .consequence = pbtest::Consequence::None,
                                                 .trace = &trace});
    };
    auto porcupine = make("porcupine", claims::kPorcupineSwipe);
    auto raccoon = make("raccoon", claims::kMissedRaccoon);
    auto other = make("other", claims::kMissedRaccoon);
    // The porcupine registers first and still loses, so the number decides and not the order.
    // Raccoon and other tie on the number, and there the earlier one is taken.
    gesture->registerPotentialMistake(porcupine, claims::kPorcupineSwipe);
    gesture->registerPotentialMistake(raccoon, claims::kMissedRaccoon);
    gesture->registerPotentialMistake(other, claims::kMissedRaccoon);
    gesture->sendMistake();
    EXPECT_EQ(trace, (Trace{"raccoon mistake t0"}));
    // The animals here have no consequence, so being picked does not by itself mark a mistake as
    // sent.
    EXPECT_FALSE(gesture->mistakeSent());
}

TEST_F(LoneGesture, ADestroyedClaimantIsLeftOut) {
    pbtest::Trace trace;
    auto gone = pbtest::TestGroundAnimal::create(
        {.name = "gone", .position = {100, 100}, .tapPriority = claims::kBird, .trace = &trace});
    auto stays = pbtest::TestGroundAnimal::create(
        {.name = "stays", .position = {100, 100}, .tapPriority = claims::kFox, .trace = &trace});
    // Destroys the bird between the tap's announcement and the choice of whom to hit. By priority
    // the bird would win, so the hit on "stays" shows that a destroyed claimant is passed over.
    auto sub = rt.fw().bus.on<pb::TapDetected>([&](const pb::TapDetected&) { gone->destroy(); });
    gesture->addListener(gone);
    // Six frames of 1/60 s reach the 0.1 s at which a held finger taps. The last value of a frame
    // is its paused flag.
    for (int i = 0; i < 6; ++i) gesture->enterFrame({0, 1.0 / 60, false});
    EXPECT_EQ(trace, (Trace{"stays hit t0", "stays dead"}));
    // The destroyed animal was also a listener, and it is not told of the end either.
    EXPECT_EQ(gone->endedCalls, 0);
}

TEST_F(LoneGesture, APausedFrameChangesNothing) {
    // Half a second would carry a running gesture past the push delay. With the paused flag set,
    // neither age nor frame count moves, so the type is still Tap.
    gesture->enterFrame({0, 0.5, true});
    EXPECT_EQ(gesture->frameCount(), 0);
    EXPECT_EQ(gesture->totalDuration(), 0);
    EXPECT_EQ(gesture->type(), pb::GestureType::Tap);
}

}  // namespace
