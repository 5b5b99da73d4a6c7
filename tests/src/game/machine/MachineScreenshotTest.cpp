// The machine drawn off-screen on the grotto's stage, in each of its states:
// every control revealed and worked, the steam, the timeout and the overheat
// with the explosion. With POUNCEBERRY_KEEP_SCREENS=folder each picture is
// kept there as machine_<state>.png to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "config/Particles.h"
#include "game/Environment.h"
#include "game/GestureDetector.h"
#include "game/RogueTracker.h"
#include "game/machine/Machine.h"
#include "game/machine/Pump.h"
#include "game/machine/Radio.h"
#include "game/machine/Valve.h"
#include "scenes/Loading.h"
#include "sfx/MachineExplosion.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"

namespace {

using pb::ControlType;
using tessomar::vec2;

// Both callbacks do nothing, so the machine gets no next wave and no overheat from its owner. The
// test below plays the level's part itself, calling overheat() by hand at the end.
struct NoOwner : pb::MachineOwner {
    void onWaveFinished() override {}
    void onPanicFinished() override {}
};

TEST(MachineScreenshot, EveryStateOfThePanelDraws) {
    pbtest::TestRuntime rt({.imageScale = 2});
    rt.app().groups.create(rt.platform().stage());
    pb::setupSprites();
    pb::setupSounds();
    for (const char* sheet : {"misc", "animals", "stageGloomyGrotto"})
        tessomar::Sprite::loadSheet(sheet);
    tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
    rt.platform().particles().startAutoUpdate();
    auto tracker = pb::RogueTracker::create();
    auto stage = pb::Environment::create({.id = "stageGloomyGrotto"});
    auto detector = pb::GestureDetector::create();
    auto owner = std::make_shared<NoOwner>();
    std::shared_ptr<pb::Machine> machine;
    // The stage and the detector are stepped here without a check, so no frame may run once they
    // are destroyed. The machine is null before the first fresh() and is replaced between
    // pictures, hence its own test.
    auto frames = rt.fw().bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame& e) {
        const pb::Frame frame{e.time, e.dt, false};
        stage->enterFrame(frame);
        detector->enterFrame(frame);
        if (machine && machine->alive()) machine->enterFrame(frame);
    });
    auto& input = rt.platform().input();
    // One frame follows each point, so the detector sees a path and not a jump. With lift false
    // the touch is never ended: the control is photographed while still held.
    const auto drag = [&](std::vector<vec2> points, bool lift = true) {
        const auto f = input.touchBegan({points[0].x, points[0].y});
        rt.frames(1);
        for (std::size_t i = 1; i < points.size(); ++i) {
            input.touchMoved(f, {points[i].x, points[i].y});
            rt.frames(1);
        }
        if (lift) input.touchEnded(f, {points.back().x, points.back().y});
        rt.frames(1);
    };
    // The angle runs from 90, which is left of the centre, clockwise over the top, since y grows
    // downwards. For the valve, centre (153.5, 155), radius 30 and 150 degrees give six points,
    // from (123.5, 155) through (153.5, 125) to about (179.5, 140).
    const auto around = [](vec2 c, double r, double degrees) {
        std::vector<vec2> p;
        for (double a = 90; a <= 90 + degrees; a += 30)
            p.push_back(c + vec2{std::sin(-a * M_PI / 180), std::cos(-a * M_PI / 180)} * r);
        return p;
    };
    const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENS");
    // No reference picture is compared: the test only asks that the picture varies enough within
    // itself. A failed ASSERT leaves this lambda alone, so the later states are still drawn.
    const auto shot = [&](const std::string& state) {
        SCOPED_TRACE(state);
        std::string error;
        const std::string name = "machine_" + state + ".png";
        auto px = rt.screenshot(name, error);
        ASSERT_TRUE(px) << error;
        EXPECT_GT(pbtest::differingSamples(*px), 100);
        // copy_file throws if the folder does not exist, so it has to be made beforehand. Pictures
        // of an earlier run are replaced.
        if (keep)
            std::filesystem::copy_file(rt.dataDir() / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    };
    // The old machine is destroyed first, so two never stand on the stage together. The long timer
    // keeps the countdown from ending during the pictures taken through this helper.
    const auto fresh = [&](pb::InstructionWave wave, bool last = false) {
        if (machine) machine->destroy();
        machine = pb::Machine::create({.level = owner, .waveCount = 3, .timer = 100});
        machine->setInstructions({.instructions = std::move(wave), .last = last});
        rt.frames(45);  // the shutters are up
    };

    fresh({{.type = ControlType::Lever, .up = true},
           {.type = ControlType::Valve, .turns = 3, .clockwise = true},
           {.type = ControlType::BigButton}});
    shot("lever_valve");
    // This stroke completes the lever's instruction, which switches the valve on. The 150 degrees
    // that follow are far short of three turns, so the valve is caught unfinished.
    drag({{230, 80}, {230, 95}, {230, 110}});  // the lever down; the valve is on
    drag(around({153.5, 155}, 30, 150), false);
    shot("valve_turning");

    fresh({{.type = ControlType::Pump, .count = 4},
           {.type = ControlType::Code,
            .layout = {"circle", "diamond", "star", "triangle"},
            .code = {"star", "triangle", "circle", "diamond"}},
           {.type = ControlType::BigButton}});
    // One full stroke and half of another, out of four: the pump is still the current control, and
    // the code panel beside it is revealed but waiting.
    drag({{228, 102}, {228, 112}, {228, 125}, {228, 100}});
    drag({{228, 102}, {228, 112}, {228, 125}}, false);  // the second stroke, held at the bottom
    shot("pump_code");

    fresh({{.type = ControlType::Code,
            .layout = {"triangle", "star", "diamond", "circle"},
            .code = {"star", "triangle", "circle", "diamond"}},
           {.type = ControlType::BigButton}});
    // Two presses cannot finish a code of four symbols, so the panel stays open for the picture.
    for (const vec2 p : {vec2{174.5, 137.5}, vec2{129.5, 137.5}}) {
        const auto f = input.touchBegan({p.x, p.y});
        rt.frames(2);
        input.touchEnded(f, {p.x, p.y});
        rt.frames(2);
    }
    shot("code_pressed");

    fresh({{.type = ControlType::Radio, .target = 6, .cursor = 2, .showTarget = true},
           {.type = ControlType::BigButton}});
    drag(around({140, 150}, 30, 300), false);
    shot("radio_tuning");

    fresh({{.type = ControlType::BigButton}});
    const auto f = input.touchBegan({248, 167});
    rt.frames(2);
    input.touchEnded(f, {248, 167});
    rt.frames(60);  // half way through the steam phase
    shot("steam");

    if (machine) machine->destroy();
    // Made without fresh(), which fixes the timer at 100. Each wave takes 4 s off the time given,
    // so 8.2 - 2 * 4 leaves 0.2 s, about 12 frames; the 30 frames below run past the timeout.
    machine = pb::Machine::create({.level = owner, .waveCount = 2, .timer = 8.2});
    machine->setInstructions({.instructions = {{.type = ControlType::Lever, .up = false},
                                               {.type = ControlType::BigButton}}});
    rt.frames(30);
    shot("timeout");

    // The last wave's steam phase to its end, then the level's overheat and explosion.
    machine->destroy();
    // With a single wave marked as last, the gauge climbs from empty to full in one steam phase.
    machine = pb::Machine::create({.level = owner, .waveCount = 1, .timer = 100});
    machine->setInstructions({.instructions = {{.type = ControlType::BigButton}}, .last = true});
    rt.frames(45);
    const auto last = input.touchBegan({248, 167});
    rt.frames(2);
    input.touchEnded(last, {248, 167});
    rt.frames(200);  // near the top of the gauge
    shot("last_steam");
    // These frames carry the phase past its end, about four seconds after the press. Only then is
    // overheat() called, as a level would do from onPanicFinished. The explosion is an object of
    // its own and has to be created separately.
    rt.frames(50);
    machine->overheat();
    pb::MachineExplosion::create({});
    rt.frames(60);
    shot("overheat");

    machine->destroy();
    detector->destroy();
    stage->destroy();
    tracker->destroy();
}

}  // namespace
