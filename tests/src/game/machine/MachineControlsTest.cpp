// The machine's controls worked by synthetic fingers: what completes them,
// what counts towards them, and which gestures still count as missed.

#include <functional>
#include <string>

#include "game/machine/BigButton.h"
#include "game/machine/Code.h"
#include "game/machine/Lever.h"
#include "game/machine/Pump.h"
#include "game/machine/Radio.h"
#include "game/machine/Valve.h"
#include "src/game/machine/MachineStage.h"

namespace {

using pb::ControlType;
using pb::InstructionRecord;
using tessomar::vec2;

// Works each control alone, with drags and taps at fixed stage positions. A test creates a control
// from an instruction record in the vertical, main or foreground group, activates it, moves a
// finger and looks at three things: the control's own state, the number of completions in
// completed, and the stage's trace, in which missed looks for gestures that count as mistakes.
// Taking the trace before a gesture keeps earlier entries out of the next check, and completed is
// set back to 0 wherever one test runs several cases.
struct MachineControlsTest : pbtest::MachineStage {
    // Drives the control's own frame, as its block does.
    void driveEachFrame(std::shared_ptr<pb::MachineControl> control) {
        // The fixture keeps the subscription, so it lasts after this function returns. The weak
        // pointer keeps it from holding the control alive.
        subscriptions.push_back(stage.rt.fw().bus.on<tessomar::EnterFrame>(
            [weak = std::weak_ptr(control)](const tessomar::EnterFrame& e) {
                if (auto c = weak.lock(); c && c->alive()) c->enterFrame({{e.time, e.dt, false}});
            }));
    }
    // y grows downwards, so the first path pulls the lever down and the second pushes it up.
    // Passing the lever's own up value throws it to the other position.
    void throwLever(bool down) {
        if (down)
            drag({{230, 80}, {230, 95}, {230, 110}});
        else
            drag({{230, 125}, {230, 100}, {230, 85}});
    }
    // One full stroke of the pump lever from its rest, or down to `depth` only.
    std::vector<vec2> stroke(double depth = 23) {
        // With the default depth the finger goes from y 102 to 125 and returns past 112 to 100,
        // above its start. A depth of 10 turns round at 112.
        return {{228, 102}, {228, 102 + depth / 2}, {228, 102 + depth}, {228, 112}, {228, 100}};
    }
};

TEST_F(MachineControlsTest, LeverCompletesOnTheThrowToTheOtherPositionWhileActive) {
    struct Case {
        bool up;
        int throwsBeforeActive;
        int throwsToComplete;
    };
    // The goal is the opposite of the record's up, not of where the lever stands when activated.
    // With up true and one early throw it is already down, so the first active throw brings it up
    // and only the second completes. Two early throws cancel out and leave one to do.
    for (const Case c :
         {Case{true, 0, 1}, Case{false, 0, 1}, Case{true, 1, 2}, Case{false, 2, 1}}) {
        SCOPED_TRACE(::testing::Message()
                     << "up " << c.up << ", " << c.throwsBeforeActive << " throws before");
        completed = 0;
        auto lever = pb::Lever::create(
            {.record = {.type = ControlType::Lever, .up = c.up}, .group = verticalGroup.get()});
        // Throws before activation move the lever but complete nothing.
        for (int i = 0; i < c.throwsBeforeActive; ++i) throwLever(lever->up);
        EXPECT_EQ(completed, 0);
        lever->activate();
        for (int i = 0; i < c.throwsToComplete; ++i) {
            EXPECT_EQ(completed, 0) << "throw " << i;
            throwLever(lever->up);
        }
        EXPECT_EQ(completed, 1);
        // Completing ends the instruction and also locks the lever.
        EXPECT_FALSE(lever->active());
        EXPECT_FALSE(lever->enabled);
        EXPECT_EQ(*lever->sprite().animation, c.up ? "down" : "up");
        EXPECT_FALSE(missed(stage.take()));
        // Disabled: it moves no more, and a drag on it is a stroke that cut nothing.
        throwLever(lever->up);
        EXPECT_EQ(lever->up, !c.up);
        EXPECT_TRUE(missed(stage.take()));
        lever->destroy();
    }
}

TEST_F(MachineControlsTest, TouchOnTheLeverThatThrowsNothingIsAMissedTap) {
    auto lever = pb::Lever::create(
        {.record = {.type = ControlType::Lever, .up = true}, .group = verticalGroup.get()});
    lever->activate();
    // Empties the trace, so that the entries checked below come from the tap alone.
    stage.take();
    tap({230, 80});
    const auto trace = stage.take();
    EXPECT_EQ(trace.back(), "t1 missed tap") << ::testing::PrintToString(trace);
    EXPECT_EQ(completed, 0);
}

TEST_F(MachineControlsTest, PumpCountsFullStrokesWhileActive) {
    struct Case {
        const char* name;
        int strokesInactive;
        int strokesActive;
        double depth;
        int count;
    };
    for (const Case c : {Case{"four strokes", 0, 4, 23, 4}, Case{"three strokes", 0, 3, 23, 3},
                         Case{"strokes before count for nothing", 2, 3, 23, 3},
                         Case{"half strokes never count", 0, 4, 10, 0}}) {
        SCOPED_TRACE(c.name);
        completed = 0;
        auto pump = pb::Pump::create(
            {.record = {.type = ControlType::Pump, .count = 4}, .group = verticalGroup.get()});
        // These strokes are made before activate, so they must be missing from the count below.
        for (int i = 0; i < c.strokesInactive; ++i) drag(stroke());
        pump->activate();
        for (int i = 0; i < c.strokesActive; ++i) drag(stroke(c.depth));
        EXPECT_EQ(pump->count, c.count);
        EXPECT_EQ(completed, c.count == 4 ? 1 : 0);
        EXPECT_EQ(pump->enabled, c.count < 4);
        // Oil rises by a quarter of the way a stroke.
        EXPECT_NEAR(pump->oil().position.y, 47 - 23.0 * c.count / 4, 1e-9);
        // A half stroke gives the gesture back to the ordinary rules.
        EXPECT_EQ(missed(stage.take()), c.depth < 20);
        pump->destroy();
    }
}

TEST_F(MachineControlsTest, PumpStrokeCountsAgainOnlyAfterTheLeverWasBackAtTheTop) {
    auto pump = pb::Pump::create(
        {.record = {.type = ControlType::Pump, .count = 4}, .group = verticalGroup.get()});
    pump->activate();
    // Down, up only half way, down again, then all the way up and down: two strokes.
    drag({{228, 102}, {228, 125}, {228, 115}, {228, 125}, {228, 100}, {228, 125}});
    EXPECT_EQ(pump->count, 2);
    // The circle follows the lever, which was let go at the bottom.
    EXPECT_NEAR(pump->hitCircle().center.y, 120, 1e-9);
}

TEST_F(MachineControlsTest, ValveCountsEveryDegreeInItsDirection) {
    const vec2 center{153.5, 155};
    struct Case {
        const char* name;
        bool clockwise;
        std::vector<double> turns;  // degrees of each gesture, clockwise positive
        bool complete;
    };
    // The turning is added up with its sign and has to reach 360 degrees. 350 the wrong way and
    // 690 back make 340, still short; 350 and 720 make 370 and complete. The total may thus go
    // below zero, and the wrong way has to be made good.
    for (const Case& c :
         {Case{"one turn", true, {370}, true}, Case{"short of a turn", true, {340}, false},
          Case{"counter-clockwise", false, {-370}, true},
          Case{"the wrong way first needs more", true, {-350, 690}, false},
          Case{"the wrong way first, then all of it", true, {-350, 720}, true}}) {
        SCOPED_TRACE(c.name);
        completed = 0;
        auto valve = pb::Valve::create(
            {.record = {.type = ControlType::Valve, .turns = 1, .clockwise = c.clockwise},
             .group = mainGroup.get()});
        valve->activate();
        for (const double degrees : c.turns) drag(turn(center, 30, 90, degrees, 30));
        EXPECT_EQ(completed, c.complete ? 1 : 0);
        EXPECT_EQ(valve->enabled, !c.complete);
        // The sound must be off once the finger is up, whether or not the valve was completed.
        EXPECT_FALSE(valve->soundPlaying());
        valve->destroy();
    }
}

TEST_F(MachineControlsTest, ValvePictureTurnsAtMostTwentyDegreesAnUpdate) {
    auto valve =
        pb::Valve::create({.record = {.type = ControlType::Valve, .turns = 1, .clockwise = true},
                           .group = mainGroup.get()});
    valve->activate();
    const auto points = turn({153.5, 155}, 30, 90, 90, 30);
    auto f = stage.down(points[0].x, points[0].y);
    stage.frames(1);
    // One step of 30 degrees: the count takes all of it at once, while the wheel's picture is held
    // to 20 for this update. Progress must therefore be read from current and not from the wheel.
    stage.move(f, points[1].x, points[1].y);
    stage.frames(1);
    EXPECT_TRUE(valve->soundPlaying());
    EXPECT_DOUBLE_EQ(valve->wheel().rotation, 20);
    EXPECT_DOUBLE_EQ(valve->current, 30);
    stage.up(f, points[1].x, points[1].y);
    stage.frames(2);
}

TEST_F(MachineControlsTest, ValveTurnedALittleWhileActiveIsAMissedGesture) {
    // An active valve counts 60 degrees as a miss and accepts 120, so the border lies between
    // them. An inactive one reports no miss for either. Together they make 180 degrees, too little
    // to complete the valve and disturb the second check.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        auto valve = pb::Valve::create(
            {.record = {.type = ControlType::Valve, .turns = 1}, .group = mainGroup.get()});
        if (active) valve->activate();
        stage.take();
        drag(turn({153.5, 155}, 30, 90, 60, 30));
        EXPECT_EQ(missed(stage.take()), active);
        drag(turn({153.5, 155}, 30, 90, 120, 30));
        EXPECT_FALSE(missed(stage.take()));
        valve->destroy();
    }
}

TEST_F(MachineControlsTest, DialClosenessAndStation) {
    auto radio =
        pb::Radio::create({.record = {.type = ControlType::Radio, .target = 6, .cursor = 2},
                           .group = mainGroup.get()});
    struct Case {
        double current;
        double closeness;
        double clear;
    };
    // For station 6 at 5.6, closeness is 1 - 0.4 / 9, about 0.956. The clear sound rises from 0 at
    // closeness 0.75 to 0.5 at 1, here about 0.411, and the noise takes the rest of 0.5, about
    // 0.089. At 2 the closeness is about 0.556, so there is only noise.
    for (const Case c : {Case{5.6, 1 - 0.4 / 9, 0.5 * (1 - 0.4 / 9 - 0.75) / 0.25},
                         Case{5.5, 1 - 0.5 / 9, 0.5 * (1 - 0.5 / 9 - 0.75) / 0.25},
                         Case{2, 1 - 4.0 / 9, 0}, Case{6, 1, 0.5}}) {
        // The closeness and volumes follow from current alone, so it is set directly and no frame
        // is run.
        radio->current = c.current;
        EXPECT_NEAR(radio->closeness(), c.closeness, 1e-12) << c.current;
        EXPECT_NEAR(radio->clearVolume(), c.clear, 1e-12) << c.current;
        EXPECT_NEAR(radio->noiseVolume(), 0.5 - c.clear, 1e-12) << c.current;
    }
    // Plain arithmetic on the table's numbers: for station 6 the value 0.95 is passed between 5.5
    // (about 0.944) and 5.6 (about 0.956).
    EXPECT_GT(1 - 0.4 / 9, 0.95);
    EXPECT_LT(1 - 0.5 / 9, 0.95);
}

TEST_F(MachineControlsTest, DialHeldOnTheStationHalfASecondCompletes) {
    auto radio =
        pb::Radio::create({.record = {.type = ControlType::Radio, .target = 5, .cursor = 2},
                           .group = mainGroup.get()});
    // The radio is created alone here, with no block to pass it frames.
    driveEachFrame(radio);
    radio->activate();
    EXPECT_TRUE(radio->targetZone().isVisible);
    // Three stations clockwise, in steps the dial takes whole.
    const auto points = turn({140, 150}, 30, 90, 360, 30);
    auto f = stage.down(points[0].x, points[0].y);
    stage.frames(1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        stage.move(f, points[i].x, points[i].y);
        stage.frames(1);
    }
    EXPECT_NEAR(radio->current, 5, 1e-9);
    EXPECT_TRUE(radio->valid);
    // Reaching the station makes the dial valid but does not complete it; it has to stay there,
    // and the finger is still down while it does.
    EXPECT_EQ(completed, 0);
    stage.frames(31);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(radio->active());
    stage.up(f, points.back().x, points.back().y);
    stage.frames(2);
    // Letting go after the completion is no missed gesture.
    EXPECT_FALSE(missed(stage.take()));
}

TEST_F(MachineControlsTest, DialLeftOnTheStationBeforeActivationCompletesWithoutATouch) {
    auto radio =
        pb::Radio::create({.record = {.type = ControlType::Radio, .target = 3, .cursor = 2},
                           .group = mainGroup.get()});
    driveEachFrame(radio);
    // 120 degrees move the dial one station, from 2 to 3, though it is not active yet.
    drag(turn({140, 150}, 30, 90, 120, 30));
    EXPECT_TRUE(radio->valid);
    stage.frames(60);
    // A whole second on the station brings nothing while inactive; once activated, the dial
    // completes within 32 frames.
    EXPECT_EQ(completed, 0);
    radio->activate();
    stage.frames(32);
    EXPECT_EQ(completed, 1);
}

TEST_F(MachineControlsTest, DialIgnoresTheFingerInsideItsDeadZone) {
    auto radio =
        pb::Radio::create({.record = {.type = ControlType::Radio, .target = 5, .cursor = 2},
                           .group = mainGroup.get()});
    // In, round the centre inside the zone, and out at a quarter turn on.
    drag({{170, 150}, {145, 150}, {143, 153}, {140, 145}, {140, 120}});
    // Seen from the centre the finger ends a quarter turn on, which would be 0.75 of a station,
    // but passing through the zone must not count as turning.
    EXPECT_DOUBLE_EQ(radio->current, 2);
    EXPECT_DOUBLE_EQ(radio->handlePosition, -60);
}

TEST_F(MachineControlsTest, CodePadTakesItsSymbolsInOrderAndClaimsNothingElse) {
    // The pads go left to right and top to bottom, in the order of layout: circle, diamond, star,
    // triangle.
    const vec2 pads[4] = {{129.5, 137.5}, {174.5, 137.5}, {129.5, 172.5}, {174.5, 172.5}};
    auto code = pb::Code::create({.record = {.type = ControlType::Code,
                                             .layout = {"circle", "diamond", "star", "triangle"},
                                             .code = {"star", "circle", "triangle", "diamond"}},
                                  .group = mainGroup.get()});
    tap(pads[2]);  // inactive: nothing
    // progress starts at 1 and gives the place of the next symbol in the code, so after three
    // right taps it is 4.
    EXPECT_EQ(code->progress, 1);
    code->activate();
    stage.take();
    tap(pads[0]);  // circle, while star is next
    EXPECT_EQ(code->progress, 1);
    // A wrong symbol costs a missed tap but does not send the code back to its start.
    EXPECT_TRUE(missed(stage.take()));
    // Star, circle and triangle, the first three symbols of the code; the diamond is left out so
    // that completion can be seen to wait for it.
    for (const int pad : {2, 0, 3}) tap(pads[pad]);
    EXPECT_EQ(code->progress, 4);
    EXPECT_EQ(*code->pad(2).animation, "on");
    EXPECT_EQ(completed, 0);
    tap(pads[1]);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(code->active());
    EXPECT_FALSE(missed(stage.take()));
}

TEST_F(MachineControlsTest, BigButtonPressesAlwaysAndCompletesOnlyWhileActive) {
    auto button = pb::BigButton::create(
        {.group = &stage.rt.app().groups[pb::Layer::Foreground], .position = {248, 167}});
    stage.take();
    tap({248, 167});
    EXPECT_EQ(*button->sprite().animation, "on");
    EXPECT_EQ(completed, 0);
    // The press belongs to the button even while it is inactive, so tapping it early is no
    // mistake.
    EXPECT_FALSE(missed(stage.take()));
    stage.frames(30);
    EXPECT_EQ(*button->sprite().animation, "off");
    button->activateInstruction();
    tap({250, 170});
    EXPECT_EQ(completed, 1);
    // Completing ended the instruction, so another press must not report it twice.
    tap({250, 170});
    EXPECT_EQ(completed, 1);
    button->destroy();
}

// The machine answers a completion by moving on, which may end the control
// while its gesture handler is still running: the handler must come out safely.
TEST_F(MachineControlsTest, ControlEndedByTheCompletionListenerLeavesItsHandlerSafely) {
    // make and work are functions, so each control is created only when its turn comes; several of
    // them use the same places on the stage.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<pb::MachineControl>()> make;
        std::function<void()> work;
    };
    const std::vector<Case> cases = {
        {"lever",
         [&] {
             return pb::Lever::create({.record = {.type = ControlType::Lever, .up = true},
                                       .group = verticalGroup.get()});
         },
         [&] { throwLever(true); }},
        {"pump",
         [&] {
             return pb::Pump::create(
                 {.record = {.type = ControlType::Pump, .count = 1}, .group = verticalGroup.get()});
         },
         [&] { drag(stroke()); }},
        {"valve",
         [&] {
             return pb::Valve::create(
                 {.record = {.type = ControlType::Valve, .turns = 1}, .group = mainGroup.get()});
         },
         [&] {
             // Goes 40 degrees past the one turn needed, so the finger is still moving on the
             // valve after the listener has ended it.
             drag(turn({153.5, 155}, 30, 90, 400, 30));
         }},
        {"code",
         [&] {
             return pb::Code::create(
                 {.record = {.type = ControlType::Code,
                             .layout = {"circle", "diamond", "star", "triangle"},
                             .code = {"circle", "diamond", "star", "triangle"}},
                  .group = mainGroup.get()});
         },
         [&] {
             // The code equals the layout here, so tapping the pads in their own order enters it.
             for (const vec2 p :
                  {vec2{129.5, 137.5}, {174.5, 137.5}, {129.5, 172.5}, {174.5, 172.5}})
                 tap(p);
         }},
        {"big button",
         [&] {
             return pb::BigButton::create(
                 {.group = &stage.rt.app().groups[pb::Layer::Foreground], .position = {248, 167}});
         },
         [&] {
             tap({248, 167});
         }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completed = 0;
        auto control = c.make();
        // Destroys the control from inside the event, while the control's own handler is still on
        // the call stack. The local pointer keeps the object in memory, so alive can still be
        // asked afterwards.
        auto ender = stage.rt.fw().bus.on<pb::InstructionComplete>(
            [weak = std::weak_ptr(control)](const pb::InstructionComplete&) {
                if (auto ended = weak.lock(); ended && ended->alive()) ended->destroy();
            });
        control->activate();
        c.work();
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(control->alive());
        // A few more frames give work left over from the ended control a chance to show up before
        // the next case.
        stage.frames(3);
    }
}

}  // namespace
