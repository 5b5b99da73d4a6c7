// The machine under a manual clock: instructions revealed and switched on in
// turn, the shutters, the countdown and its timeout, the steam phases with
// the gauge, and the overheat.

#include <string>

#include "ShellEvents.h"
#include "game/GameEvents.h"
#include "game/machine/Lever.h"
#include "game/machine/Machine.h"
#include "src/game/machine/MachineStage.h"

namespace {

using pb::ControlType;
using pb::InstructionRecord;

// The level's side of the machine.
struct Owner : pb::MachineOwner {
    // The callbacks in the order they came, so a test can check the latest one by name.
    std::vector<std::string> calls;
    // An optional reaction of the level. It runs inside the machine's own callback, so whatever it
    // calls, such as setInstructions() or overheat(), reaches the machine while it is ending its
    // steam phase.
    std::function<void()> panicFinished;
    void onWaveFinished() override { calls.push_back("waveFinished"); }
    void onPanicFinished() override {
        calls.push_back("panicFinished");
        if (panicFinished) panicFinished();
    }
};

// Adds the machine, its owner and the list of mistakes to the stage. A test calls make() first,
// then hands over instructions and lets frames pass; nothing moves between frames.
struct MachineTest : pbtest::MachineStage {
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<pb::Machine> machine;
    std::vector<std::string> mistakes;

    MachineTest() {
        subscriptions.push_back(stage.rt.fw().bus.on<pb::Mistake>([this](const pb::Mistake& m) {
            mistakes.push_back(std::string(platform::nameOf(m.type)));
        }));
        subscriptions.push_back(
            stage.rt.fw().bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
                // The handler is in place before make() has been called, and a test may end with a
                // destroyed machine, so both cases are passed over.
                if (machine && machine->alive()) machine->enterFrame({e.time, e.dt, false});
            }));
    }
    // A derived destructor runs before its base's, so the machine goes while the sounds and
    // sprites that MachineStage tears down are still there.
    ~MachineTest() override {
        if (machine && machine->alive()) machine->destroy();
    }
    // `time` is the whole time of the level. The machine counts down from less, taking 4 s off for
    // each wave: make(3, 100) starts at 88.
    void make(int waves, double time) {
        machine = pb::Machine::create({.level = owner, .waveCount = waves, .timer = time});
    }
    // Rounded to whole frames at 60 a second: 0.7 s is 42 frames and 2.05 s is 123.
    void seconds(double s) { stage.frames(static_cast<int>(std::lround(s * 60))); }
    void pressBigButton() { tap({248, 167}); }
    // In degrees, from -60 at no pressure to 60 at full, so a pressure p reads as -60 + 120 * p.
    double needle() { return machine->pressureBlock().needle().rotation; }
};

TEST_F(MachineTest, InstructionsAreRevealedAheadAndSwitchedOnInTurn) {
    make(1, 100);
    machine->setInstructions({.instructions = {{.type = ControlType::Lever, .up = true},
                                               {.type = ControlType::Valve, .turns = 1},
                                               {.type = ControlType::BigButton}}});
    // The lever sits in the vertical block and the valve in the main one. Since the two do not
    // share shutters, the second control can be revealed while the first is still being worked.
    auto& vertical = machine->verticalBlock();
    auto& main = machine->mainBlock();
    ASSERT_TRUE(vertical.instruction);
    ASSERT_TRUE(main.instruction);
    EXPECT_TRUE(vertical.instruction->active());
    EXPECT_FALSE(main.instruction->active());  // revealed, not yet on
    EXPECT_TRUE(vertical.isOpen && main.isOpen);
    ASSERT_TRUE(machine->screenBlock().pictogram());
    seconds(0.7);  // both shutters are up
    EXPECT_FALSE(vertical.isMoving || main.isMoving);
    EXPECT_DOUBLE_EQ(vertical.shutters().position.y, 10);
    EXPECT_DOUBLE_EQ(main.shutters().position.y, -77.25);

    drag({{230, 80}, {230, 95}, {230, 110}});
    // Instructions are counted from 1, so 2 means that the lever is done and the valve is next.
    EXPECT_EQ(machine->currentInstruction, 2);
    EXPECT_TRUE(main.instruction->active());
    // isOpen changes as soon as closing begins, while the shutters still have to travel. The
    // control stays in the block until they have met, which is why the next checks wait.
    EXPECT_FALSE(vertical.isOpen);
    seconds(0.7);  // the lever's shutters have shut: the lever is gone
    EXPECT_FALSE(vertical.instruction);
    EXPECT_DOUBLE_EQ(vertical.shutters().position.y, 69);
}

TEST_F(MachineTest, RecordGivenWhileTheShuttersCloseWaitsForThemWithItsActivation) {
    make(1, 100);
    auto& block = machine->verticalBlock();
    // The block is driven directly, without the machine's setInstructions(), so that a record can
    // arrive at the awkward moment.
    block.setInstruction({.type = ControlType::Lever, .up = true});
    seconds(0.7);
    // Holding a share keeps the lever's object readable after the block has let it go, so alive()
    // can be asked of it below.
    auto first = block.instruction.shared();
    block.close();
    block.setInstruction({.type = ControlType::Pump, .count = 4});
    block.activateInstruction();
    // The record and the request to activate are both kept back: replacing the lever now would
    // swap the controls in full view.
    EXPECT_EQ(block.instruction.shared(), first);
    EXPECT_TRUE(block.registerInstruction);
    // 18 frames, not enough for the shutters to meet; the next 24 bring the total to 42, by when
    // they have.
    seconds(0.3);
    EXPECT_EQ(block.instruction.shared(), first);
    seconds(0.4);  // shut, then open again for the pump
    EXPECT_FALSE(first->alive());
    ASSERT_TRUE(block.instruction);
    EXPECT_NE(block.instruction.shared(), first);
    EXPECT_TRUE(block.instruction->active());
    EXPECT_TRUE(block.isOpen);
    // A block closed again after its control went keeps its shutters shut.
    block.close();
    seconds(0.7);
    block.close();
    seconds(0.7);
    EXPECT_FALSE(block.instruction);
    EXPECT_DOUBLE_EQ(block.shutters().position.y, 69);
}

TEST_F(MachineTest, ScreenPrintsMinutesSecondsAndAColonInTheFirstHalfOfEachSecond) {
    make(1, 100);
    auto& screen = machine->screenBlock();
    struct Case {
        double t;
        const char* minutes;
        const char* seconds;
        bool colon;
    };
    // Seconds are cut, not rounded, and padded to two digits: 65.7 gives 1 and 05. The time runs
    // down, so the first half of a second has a fraction above one half: .7 shows the colon, .3
    // hides it.
    for (const Case c : {Case{65.7, "1", "05", true}, Case{65.3, "1", "05", false},
                         Case{9.9, "0", "09", true}, Case{600.6, "10", "00", true}}) {
        screen.printTimer(c.t);
        EXPECT_EQ(screen.minutes().shownText(), c.minutes) << c.t;
        EXPECT_EQ(screen.seconds().shownText(), c.seconds) << c.t;
        EXPECT_EQ(screen.colon().isVisible, c.colon) << c.t;
    }
}

TEST_F(MachineTest, TimeOutShowsTheErrorShutsTheControlsAndRepeatsTheMistake) {
    // A level of 4 s a wave or less has no time to count.
    make(2, 8);
    machine->setInstructions({.instructions = {{.type = ControlType::Lever, .up = true},
                                               {.type = ControlType::Pump, .count = 4},
                                               {.type = ControlType::BigButton}}});
    // 8 - 2 * 4 leaves nothing, so the first frame already times out.
    stage.frames(1);
    EXPECT_TRUE(machine->timedOut);
    EXPECT_EQ(mistakes, std::vector<std::string>{"machine"});
    auto& screen = machine->screenBlock();
    EXPECT_TRUE(screen.error().isVisible);
    EXPECT_FALSE(screen.minutes().isVisible || screen.seconds().isVisible ||
                 screen.colon().isVisible || screen.line().isVisible);
    EXPECT_FALSE(screen.pictogram());
    // 72 frames: the mistake of the first frame is repeated after a half and after a whole second,
    // which makes three.
    seconds(1.2);
    EXPECT_FALSE(machine->verticalBlock().isOpen || machine->verticalBlock().isMoving);
    EXPECT_FALSE(machine->verticalBlock().instruction);
    // Every half second while the level lets it run, not every frame.
    EXPECT_EQ(mistakes.size(), 3u);
    // Nothing completes any more.
    pressBigButton();
    EXPECT_EQ(machine->currentInstruction, 1);
}

TEST_F(MachineTest, SteamPhasesStopTheCountdownAndRaiseTheGaugeWaveByWave) {
    make(3, 100);
    int wave = 1;
    const pb::InstructionWave button = {{.type = ControlType::BigButton}};
    // The level's part: waves 2 and 3 are handed over as the steam of the one before ends. After
    // the third, the counter reaches 4 and the machine overheats instead.
    owner->panicFinished = [&] {
        if (++wave <= 3)
            machine->setInstructions({.instructions = button, .last = wave == 3});
        else
            machine->overheat();
    };
    machine->setInstructions({.instructions = button, .last = false});
    stage.frames(1);
    // 88 s less the one frame that has passed.
    EXPECT_NEAR(machine->timer, 100 - 12 - 1.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(needle(), -60);
    for (int w = 1; w <= 3; ++w) {
        SCOPED_TRACE(w);
        // The pressure before this wave: 0, then 1/3, then 2/3.
        const double p = (w - 1) / 3.0;
        pressBigButton();
        ASSERT_EQ(owner->calls.back(), "waveFinished");
        EXPECT_TRUE(machine->mainBlock().light().isVisible);
        EXPECT_TRUE(machine->pressureBlock().beacon().isVisible);
        const double timer = machine->timer;
        seconds(2);
        EXPECT_DOUBLE_EQ(machine->timer, timer);
        if (w < 3) {
            // For the first wave -60 + 120 * 0.25 is -30, although a steady rise to 1/3 would
            // stand at -40 by now. The second wave reads 10.
            EXPECT_NEAR(needle(), -60 + 120 * (p + 0.25), 2);  // the overshoot at mid-phase
            EXPECT_NEAR(machine->shake, p + 1.5, 0.1);
        } else {
            // The last wave does not run ahead: half of the remaining third brings the pressure to
            // 5/6, which reads 40.
            EXPECT_NEAR(needle(), -60 + 120 * (p + (1 - p) * 0.5), 2);
        }
        seconds(2.05);
        EXPECT_EQ(owner->calls.back(), "panicFinished");
        EXPECT_NEAR(machine->pressure, w / 3.0, 1e-9);
        EXPECT_FALSE(machine->mainBlock().light().isVisible);
        if (w < 3) {
            EXPECT_LT(machine->timer, timer);  // counting again
        }
        // Emptied so that the next round's check reads a call of its own wave.
        owner->calls.clear();
    }
    EXPECT_TRUE(machine->finish);
    // Overheating hides the countdown but, unlike a timeout, shows no error and reports no
    // mistake.
    EXPECT_FALSE(machine->screenBlock().error().isVisible);
    EXPECT_FALSE(machine->screenBlock().minutes().isVisible);
    const double timer = machine->timer;
    seconds(1);
    EXPECT_DOUBLE_EQ(machine->timer, timer);
    EXPECT_NEAR(machine->shake, 1 + 2, 1e-9);
    EXPECT_TRUE(mistakes.empty());
}

TEST_F(MachineTest, PauseReachesTheRoarAndTheSteam) {
    make(2, 100);
    machine->setInstructions({.instructions = {{.type = ControlType::BigButton}}});
    pressBigButton();
    ASSERT_TRUE(machine->steamSound());
    auto& audio = stage.rt.platform().audio();
    // A sound counts as playing only if it exists, lives, and its channel is both active and not
    // paused, so a paused sound is told apart from a running one.
    const auto playing = [&](const std::shared_ptr<tessomar::Sound>& s) {
        return s && s->alive() && audio.channelState(s->channel()).active &&
               !audio.channelState(s->channel()).paused;
    };
    EXPECT_TRUE(playing(machine->roarSound()));
    stage.rt.fw().bus.send(pb::GamePause{true});
    EXPECT_FALSE(playing(machine->roarSound()));
    EXPECT_FALSE(playing(machine->steamSound()));
    stage.rt.fw().bus.send(pb::GamePause{false});
    EXPECT_TRUE(playing(machine->roarSound()));
    EXPECT_TRUE(playing(machine->steamSound()));
}

}  // namespace
