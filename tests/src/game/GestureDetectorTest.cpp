// The detector's side: fingers coming and going, pauses, the screen's density,
// the dead bird's tap box, and what a missed gesture costs on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "ShellEvents.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/GestureDetector.h"
#include "game/MissedGestures.h"
#include "game/Player.h"
#include "game/RogueTracker.h"
#include "game/TapHitBox.h"
#include "src/game/animals/TestAnimals.h"

namespace {

using pb::HitType;
using pbtest::GestureStage;
using pbtest::Trace;
namespace claims = pbtest::claims;

pbtest::TestAnimal::Options fox(double x, double y) {
    return {.name = "fox", .position = {x, y}, .tapPriority = claims::kFox};
}

// An animal that holds a gesture as a push and gives its tap back. Its "tortoise ended" line and
// endedCalls show whether the end of a gesture reached the animal holding it.
pbtest::TestAnimal::Options holder() {
    return {.name = "tortoise",
            .type = "tortoise",
            .position = {100, 100},
            .tapPriority = claims::kTortoise,
            .holds = HitType::Push,
            .givesBackTap = true};
}

TEST(GestureDetector, PauseEndsOpenGesturesAtOnceAndSilently) {
    GestureStage stage;
    auto t = stage.ground(holder());
    auto finger = stage.down(100, 100);
    stage.frames(3);
    // No frame runs before the trace is read, so the gestures must end inside the pause itself.
    stage.pause(true);
    // The tortoise hears the end once; giving its hit back announces nothing.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "tortoise ended t1"}));
    EXPECT_EQ(t->endedCalls, 1);
    EXPECT_EQ(stage.detector->gestureCount(), 0u);

    auto during = stage.down(200, 100);  // ignored while paused
    stage.frames(30);
    stage.pause(false);
    // Neither the finger from before the pause nor the one put down during it may start or finish
    // a gesture after resuming.
    stage.move(finger, 105, 100);
    stage.up(during, 200, 100);
    stage.frames(30);
    EXPECT_TRUE(stage.take().empty());
    EXPECT_TRUE(stage.lines("[Mistake]").empty());

    stage.down(100, 100);
    stage.frames(1);
    // The number counts fingers put down, not gestures started, so the ignored touch took t2.
    EXPECT_EQ(stage.take(), (Trace{"t3 started"}));
}

TEST(GestureDetector, APlatformCancelledTouchEndsItsGestureAtOnce) {
    GestureStage stage;
    auto f = stage.ground(fox(100, 100));
    auto t = stage.ground(holder());
    auto finger = stage.down(100, 100);
    stage.frames(3);
    stage.cancel(finger);
    // A full second, well past both the tap and the push miss that an open gesture would have
    // produced.
    stage.frames(60);
    // No tap at 0.1 s, no push miss at 0.4 s, no more frames for the tortoise.
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "tortoise ended t1"}));
    EXPECT_EQ(f->hp, 1);
    EXPECT_EQ(t->endedCalls, 1);
    EXPECT_EQ(stage.detector->gestureCount(), 0u);
}

TEST(GestureDetector, ANewFingerUnderAnOldTouchIdEndsTheOldGestureFirst) {
    GestureStage stage;
    auto t = stage.ground(holder());
    // Goes straight to the detector, as the test needs two Began phases with the same id and no
    // Ended between them.
    auto began = [&](double x) {
        platform::DisplayEvent e;
        e.name = "touch";
        e.phase = platform::TouchPhase::Began;
        e.x = x;
        e.y = 100;
        e.id = 77;
        stage.detector->touch(e);
    };
    began(100);
    // Kept across the second Began so that the old gesture can still be asked whether it is alive.
    auto first = stage.detector->gesture(77);
    began(110);
    auto second = stage.detector->gesture(77);
    EXPECT_EQ(t->endedCalls, 1);
    EXPECT_FALSE(first->alive());
    ASSERT_TRUE(second && second->alive());
    // The new gesture takes the old one's place under id 77, so the count stays at one.
    EXPECT_EQ(stage.detector->gestureCount(), 1u);
}

// An object attached to a gesture that does something when the gesture ends.
class WhenEnded : public tessomar::Object, public pb::GestureTarget {
public:
    static std::shared_ptr<WhenEnded> create(std::function<void()> then) {
        auto self = make<WhenEnded>();
        self->then_ = std::move(then);
        return self;
    }
    // Counts every call, including those after then_ has been used up, so a gesture ended twice
    // shows up as 2.
    int ended = 0;
    std::uint64_t targetId() const override { return id(); }
    tessomar::vec2 getPosition() const override { return {}; }
    void gestureEnded(pb::Gesture&) override {
        ++ended;
        // Empties then_ before running it. The action may end gestures again and come back here,
        // and would otherwise start itself a second time.
        if (then_) std::exchange(then_, nullptr)();
    }

private:
    std::function<void()> then_;
};

TEST(GestureDetector, GesturesEndedFromInsideAnEndingWalkAreNoStaleEntries) {
    // While the pause ends the gestures one after the other, a listener of the
    // first pauses again, disables the gestures or ends the level: the second
    // gesture is ended by that inner walk, and the outer walk just passes it.
    const std::vector<std::pair<std::string, std::function<void(GestureStage&)>>> insides = {
        {"pause", [](GestureStage& s) { s.pause(true); }},
        {"disable", [](GestureStage& s) { s.rt.fw().bus.send(pb::DisableGestures{}); }},
        {"end the level", [](GestureStage& s) { s.detector->destroy(); }},
    };
    for (const auto& [what, inside] : insides) {
        GestureStage stage;
        const auto a = stage.down(100, 100), b = stage.down(200, 100);
        stage.frames(1);
        auto first = stage.detector->gesture(a), second = stage.detector->gesture(b);
        ASSERT_TRUE(first && second);
        // The loop's inside is copied into the capture, so the hook holds its own function. The
        // stage is captured by reference and outlives the hook, being declared before it.
        auto hook = WhenEnded::create([&stage, inside = inside] { inside(stage); });
        auto other = WhenEnded::create(nullptr);
        first->addListener(hook);
        second->addListener(other);
        EXPECT_NO_THROW(stage.pause(true)) << what;
        // One end for each gesture, whichever walk reached it first. A 2 would mean that the outer
        // walk ended a gesture the inner one had already dealt with.
        EXPECT_EQ(hook->ended, 1) << what;
        EXPECT_EQ(other->ended, 1) << what;
        EXPECT_FALSE(first->alive() || second->alive()) << what;
        EXPECT_EQ(stage.detector->gestureCount(), 0u) << what;
    }
}

TEST(GestureDetector, NoNewFingerUnderAnOldTouchIdWhenEndingTheOldOneStoppedTheGestures) {
    // Each entry stops new gestures by a different route: the game's pause, disabling, the
    // detector's own pause and its destruction. The detector has to notice all of them between
    // ending the old gesture and starting the new one.
    const std::vector<std::pair<std::string, std::function<void(GestureStage&)>>> stops = {
        {"pause", [](GestureStage& s) { s.pause(true); }},
        {"disable", [](GestureStage& s) { s.rt.fw().bus.send(pb::DisableGestures{}); }},
        {"own pause", [](GestureStage& s) { s.detector->pause(); }},
        {"end the level", [](GestureStage& s) { s.detector->destroy(); }},
    };
    for (const auto& [what, stop] : stops) {
        GestureStage stage;
        const auto finger = stage.down(100, 100);
        stage.frames(1);
        auto hook = WhenEnded::create([&stage, stop = stop] { stop(stage); });
        stage.detector->gesture(finger)->addListener(hook);
        // Throws away "t1 started", so that the empty trace below speaks only of the second touch.
        stage.take();
        // The platform hands out the id again while the finger is still down.
        stage.rt.platform().input().queueTouch(platform::TouchPhase::Began, {200, 100}, finger);
        // Delivers the queued touch. It ends the old gesture, whose hook stops the detector before
        // the new one could start.
        stage.frames(1);
        EXPECT_EQ(hook->ended, 1) << what;
        EXPECT_TRUE(stage.take().empty()) << what << ": no gesture starts";
        EXPECT_EQ(stage.detector->gestureCount(), 0u) << what;
    }
}

TEST(GestureDetector, DisablingIsForGood) {
    GestureStage stage;
    stage.down(100, 100);
    stage.frames(1);
    stage.rt.fw().bus.send(pb::DisableGestures{});
    EXPECT_EQ(stage.detector->gestureCount(), 0u);
    stage.pause(true);
    // Leaving the game's pause must not switch a disabled detector on again.
    stage.pause(false);
    stage.down(100, 100);
    stage.frames(10);
    EXPECT_EQ(stage.take(), (Trace{"t1 started"}));
    EXPECT_FALSE(stage.detector->enabled());
}

TEST(GestureDetector, ItsOwnPauseDropsFingersUntilResumed) {
    GestureStage stage;
    stage.down(100, 100);
    stage.frames(1);
    stage.detector->pause();
    // This finger is still down when the detector resumes, yet it never becomes a gesture. A new
    // touch is needed, hence t1 and then t3.
    stage.down(100, 100);
    stage.frames(10);
    stage.detector->resume();
    stage.down(100, 100);
    stage.frames(1);
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t3 started"}));
}

TEST(GestureDetector, DestroyingItEndsItsGesturesAndStopsListening) {
    GestureStage stage;
    auto t = stage.ground(holder());
    stage.down(100, 100);
    stage.frames(1);
    stage.detector->destroy();
    // The destroyed detector no longer hears touches, so the trace has no "t2 started".
    stage.down(100, 100);
    stage.frames(10);
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "tortoise ended t1"}));
}

TEST(GestureDetector, InputLagDrivesGesturesEverySixthFrame) {
    GestureStage stage;
    auto& debug = stage.rt.app().config.debug;
    debug.inputLag = true;
    auto finger = stage.down(100, 100);
    // One frame short of the sixth: the gesture exists but hasn't been driven yet.
    stage.frames(5);
    auto gesture = stage.detector->gesture(finger);
    EXPECT_EQ(gesture->frameCount(), 0);
    stage.move(finger, 120, 100);  // dropped: the lag counter is running
    stage.frames(1);
    EXPECT_EQ(gesture->frameCount(), 1);
    // The sixth frame passes on the time of all six at once, 6/60 = 0.1 s, so slow frames don't
    // lose time.
    EXPECT_NEAR(gesture->totalDuration(), 0.1, 1e-9);
    EXPECT_EQ(gesture->points().size(), 1u);
    debug.inputLag = false;
    // Lets a frame pass with the switch off before the next move is sent.
    stage.frames(1);
    stage.move(finger, 120, 100);  // taken again once the switch is off
    stage.frames(1);
    EXPECT_EQ(gesture->points().size(), 2u);
}

// Distances scale with the screen's density: on the 5-inch phone profile
// (density factor 1.8) a finger must go farther to swipe and may wobble more
// and still tap.
TEST(GestureDetector, ThresholdsScaleWithTheScreen) {
    struct Case {
        const char* name;
        platform::DeviceProfile device;
        double moveBy;
        Trace trace;
    };
    // On the phone a swipe needs about 17.4 units, so 16 ends as a tap when the finger lifts at
    // frame 18. Its tap limit is about 6.7, so a finger that moved 6 still taps at frame 6. On the
    // tablet the same 6 units are too far for that, and the tap waits for the lift.
    const Case cases[] = {
        {"tablet, 16 units",
         platform::DeviceProfile::tablet(),
         16,
         {"t1 started", "t1 swipe partial f1 a0", "t1 swipe final f16 a0", "t1 missed swipe"}},
        {"phone, 16 units",
         platform::DeviceProfile::phone(),
         16,
         {"t1 started", "t1 swipe partial f1 a0", "t1 tap f18", "t1 missed tap"}},
        {"tablet, 6 units",
         platform::DeviceProfile::tablet(),
         6,
         {"t1 started", "t1 tap f18", "t1 missed tap"}},
        {"phone, 6 units",
         platform::DeviceProfile::phone(),
         6,
         {"t1 started", "t1 tap f6", "t1 missed tap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GestureStage stage(c.device);
        auto finger = stage.down(100, 100);
        stage.frames(1);
        stage.move(finger, 100 + c.moveBy, 100);
        stage.frames(17);  // 0.3 s in all
        stage.up(finger, 100 + c.moveBy, 100);
        stage.frames(1);
        EXPECT_EQ(stage.take(), c.trace);
    }
    pbtest::TestRuntime phone({.device = platform::DeviceProfile::phone()});
    const auto& game = phone.app().config.game;
    // The swipe length grows with the fourth root of the density ratio and the tap distance with
    // its square root: 15 becomes about 17.4 and 5 about 6.7. The longest swipe doesn't scale.
    EXPECT_NEAR(game.swipe.minLength, 15 * std::pow(75.5 / 42, 0.25), 1e-9);
    EXPECT_NEAR(game.tap.maxDistance, 5 * std::sqrt(75.5 / 42), 1e-9);
    EXPECT_EQ(game.swipe.maxLength, 60);
}

// --- the dead bird's tap box ------------------------------------------------

class DeadBirdBox : public ::testing::Test {
protected:
    GestureStage stage;
    // Must exist before the bird dies, since it takes charge of the tap box left behind.
    std::shared_ptr<pb::RogueTracker> tracker = pb::RogueTracker::create();

    void killBird() {
        stage.flyer({.animal = {.name = "bird",
                                .type = "bird",
                                .position = {100, 50},
                                .width = 20,
                                .height = 20,
                                .tapPriority = claims::kBird},
                     .velocity = {30, 0}});
        // The bird flies 30 units a second and so moves 3 in these 6 frames, staying under the
        // finger. The tap lands on the sixth frame, and the frame after the lift is the first of
        // the box's life.
        auto finger = stage.down(101, 50);
        stage.frames(6);
        stage.up(finger, 101, 50);
        stage.frames(1);
    }
    Trace tapAt(double x, double y) {
        // Drops what killBird left in the trace, so the result holds this tap alone.
        stage.take();
        auto finger = stage.down(x, y);
        stage.frames(3);
        stage.up(finger, x, y);
        stage.frames(1);
        return stage.take();
    }
};

TEST_F(DeadBirdBox, AbsorbsTheTapsStillAimedAtTheBird) {
    killBird();
    EXPECT_EQ(stage.take(), (Trace{"t1 started", "t1 tap f6", "bird hit t1", "bird dead"}));
    EXPECT_EQ(tracker->size(), 1u);
    // The tap itself is still reported; the box only keeps it from counting as a miss.
    EXPECT_EQ(tapAt(104, 50), (Trace{"t2 started", "t2 tap f3"}));  // no miss
}

TEST_F(DeadBirdBox, IsGoneHalfASecondLater) {
    killBird();
    stage.frames(30);  // 31 frames since the bird died
    EXPECT_EQ(tracker->size(), 0u);
    EXPECT_EQ(tapAt(104, 50), (Trace{"t2 started", "t2 tap f3", "t2 missed tap"}));
}

TEST_F(DeadBirdBox, LosesToALiveFoxAndBeatsATortoise) {
    killBird();
    stage.ground(fox(104, 50));
    // The fox has the higher claim, so it is hit although the box covers the same place.
    EXPECT_EQ(tapAt(104, 50), (Trace{"t2 started", "t2 tap f3", "fox hit t2", "fox dead"}));

    auto slow = holder();
    slow.position = {104, 50};
    auto tortoise = stage.ground(slow);
    const auto trace = tapAt(104, 50);
    // Each tapAt takes 4 frames, so the box is still within its half second here. It has outlived
    // the fox's tap and now keeps this one from the tortoise.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "tortoise hit t3"), 0);
}

TEST_F(DeadBirdBox, APurgeTakesItAway) {
    killBird();
    stage.rt.fw().bus.send(pb::PurgeRogueElements{});
    EXPECT_EQ(tracker->size(), 0u);
    stage.frames(40);  // its timer was cancelled with it
    // The miss is back, so the box stopped taking taps as well as leaving the tracker.
    EXPECT_EQ(tapAt(104, 50), (Trace{"t2 started", "t2 tap f3", "t2 missed tap"}));
}

TEST(TapHitBox, ItsBoxIsTurnedAndOnlyItsHeightScales) {
    pbtest::TestRuntime rt;
    auto box = pb::TapHitBox::create({.position = {100, 100},
                                      .width = 30,
                                      .height = 10,
                                      .rotation = 90,
                                      .duration = 1,
                                      .hitBoxSize = 2});
    // hitBoxSize 2 doubles the height from 10 to 20, while the width stays at 30.
    EXPECT_EQ(box->hitBox().getWidth(), 30);
    EXPECT_EQ(box->hitBox().getHeight(), 20);
    // Turned upright: 20 across, 30 high.
    EXPECT_TRUE(box->hitBox().containsPoint({100, 114}));
    // 14 units to the side lies outside the half width of 10, while 14 along the upright side lies
    // within its half of 15.
    EXPECT_FALSE(box->hitBox().containsPoint({114, 100}));
    EXPECT_EQ(box->getPosition(), (tessomar::vec2{100, 100}));
    box->destroy();
}

// --- what a missed gesture costs --------------------------------------------

class MissOnScreen : public ::testing::Test {
protected:
    GestureStage stage;
    // The sound and speech callbacks do nothing, so only the health and the trace tell what a miss
    // did.
    std::shared_ptr<pb::Player> player = pb::Player::create(
        {.playSound = [](const std::string&) {}, .say = [](const std::string&) {}});

    void tap(double x, double y) {
        auto finger = stage.down(x, y);
        stage.frames(3);
        stage.up(finger, x, y);
        stage.frames(40);  // past the player's immunity
    }
    // In steps of at most 20 units, one per frame.
    void swipe(tessomar::vec2 from, tessomar::vec2 to) {
        auto finger = stage.down(from.x, from.y);
        stage.frames(1);
        // Rounded up so that no step is longer than 20: 160 units take 8 steps, and 55 take 3 of
        // about 18.3. With equal ends there are no steps, and the loop never divides by zero.
        const int steps = static_cast<int>(std::ceil(from.distance(to) / 20));
        for (int i = 1; i <= steps; ++i) {
            const auto p = from + (to - from) * (double(i) / steps);
            stage.move(finger, p.x, p.y);
            stage.frames(1);
        }
        stage.up(finger, to.x, to.y);
        stage.frames(40);
    }
};

TEST_F(MissOnScreen, MissesInTheOuterMarginCostNothing) {
    auto misses = pb::MissedGestures::create();
    tap(10, 100);              // left margin
    tap(160, 195);             // bottom margin
    swipe({2, 20}, {2, 180});  // along the left edge
    EXPECT_EQ(player->health, 10);
    EXPECT_EQ(stage.lines("[Gesture]"),
              (std::vector<std::string>{"[Gesture] Ignore tap: outside screen hit box",
                                        "[Gesture] Ignore tap: outside screen hit box",
                                        "[Gesture] Ignore swipe: outside screen hit box"}));
    // A swipe that starts in the margin but ends inside the screen does count. With the tap after
    // it, that takes two of the ten health points.
    swipe({5, 100}, {60, 100});  // from the margin into the screen
    tap(160, 100);
    EXPECT_EQ(player->health, 8);
}

TEST_F(MissOnScreen, OnEasyAMissCostsNoHealth) {
    auto misses = pb::MissedGestures::create({.easy = true});
    tap(160, 100);
    EXPECT_EQ(player->health, 10);
    // The mistake is still announced, marked noDamage; easy mode only spares the health.
    EXPECT_EQ(stage.take(),
              (Trace{"t1 started", "t1 tap f3", "t1 missed tap", "mistake missedtap noDamage"}));
}

TEST_F(MissOnScreen, NoMistakeWhileGestureMistakesAreOffOrTheLevelIsNotVulnerable) {
    // Gets one entry for each reported miss. The first tap leaves none because gesture mistakes
    // are off, the second reports false as the level isn't vulnerable, and the third reports true
    // and takes the one point.
    std::vector<bool> shown;
    auto misses = pb::MissedGestures::create(
        {.onCountedMiss = [&](const pb::Gesture&, bool costs) { shown.push_back(costs); }});
    misses->gestureMistakesEnabled = false;
    tap(160, 100);
    misses->gestureMistakesEnabled = true;
    misses->vulnerable = false;
    tap(160, 100);
    misses->vulnerable = true;
    tap(160, 100);
    EXPECT_EQ(player->health, 9);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST(MissedGestures, ThePhonesMarginIsWider) {
    pbtest::TestRuntime phone({.device = platform::DeviceProfile::phone()});
    // Takes no argument, so the screen it measures is that of the phone runtime created above. The
    // margin of 20 grows to about 23.2 there.
    const auto inner = pb::MissedGestures::innerScreen();
    const double margin = 20 * std::pow(75.5 / 42, 0.25);
    EXPECT_NEAR(inner.min.x, margin, 1e-9);
    EXPECT_NEAR(inner.max.y, 200 - margin, 1e-9);
}

}  // namespace

namespace {

// Developers see the dead bird's box with drawBounds on: its turned outline
// in magenta above the stage, and nothing of it otherwise.
TEST(TapHitBox, ItsOutlineShowsOnlyWithDrawBounds) {
    pbtest::TestRuntime rt;
    auto& stage = rt.platform().stage();
    // A dark grey, about 51 of 255 in each channel, which the magenta test below can't mistake for
    // the outline.
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.2f;
    const pb::TapHitBox::Options options{
        .position = {160, 100}, .width = 60, .height = 30, .rotation = 30, .duration = 5};
    // Made while drawBounds is off, so it must have no outline at all, not merely an invisible
    // one.
    auto hidden = pb::TapHitBox::create(options);
    EXPECT_FALSE(hidden->hitBox().outline.drawn());
    rt.app().config.debug.drawBounds = true;
    auto shown = pb::TapHitBox::create(options);
    const auto* record = shown->hitBox().outline.record();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->rotation, 30);
    EXPECT_EQ(record->width, 60);

    rt.frames(1);  // the marks go on the stage in the draw phase
    std::string error;
    auto px = rt.screenshot("tapbox.png", error);
    ASSERT_TRUE(px) << error;
    const auto& vp = stage.viewport;
    auto magenta = [&](tessomar::vec2 at) {
        // Positions are in stage units, so the viewport has to turn them into pixels before the
        // picture is read.
        const auto p = vp.toPixels({at.x, at.y});
        const auto c = px->at(static_cast<int>(p.x), static_cast<int>(p.y));
        return c.r > 200 && c.g < 80 && c.b > 200;
    };
    // The middle of the turned top edge, and the untouched centre.
    const auto topMiddle = tessomar::vec2{160, 100} + tessomar::vec2{0, -15}.rotate(30);
    // Looks at nine points about a third of a unit apart, because a thin line may fall just beside
    // the computed one. A single hit is enough.
    int onEdge = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            onEdge += magenta(topMiddle + tessomar::vec2(dx, dy) * 0.34);
    EXPECT_GT(onEdge, 0);
    // The centre has to keep the background colour, which shows that the box is outlined and not
    // filled.
    EXPECT_FALSE(magenta({160, 100}));
    hidden->destroy();
    shown->destroy();
}

}  // namespace
