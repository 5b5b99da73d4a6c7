/*
 * Puts up what a stage test needs: a runtime with sheets, sounds and particles, a rogue tracker
 * and a gesture detector, to which a test adds an environment with build() and a spawner with
 * spawn(). One subscription to the frame event then drives the detector, the spawner and the
 * stage, in that order.
 */
#include "StageHarness.h"

#include "App.h"
#include "ShellEvents.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"
#include "game/GameEvents.h"
#include "platform/Assets.h"
#include "support/GeneratedSheets.h"
#include "support/Paths.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace pbtest {

StageHarness::StageHarness(std::uint64_t seed)
    : rt(TestRuntime::Options{.seed = seed}),
      layouts({.folder = sourceDir() / "tests/fixtures/environments",
               .ids = {"fixtureStage", "fixtureBadItem", "transitionEarlySpring"}}),
      kinds(testKinds(&trace)) {
    rt.app().groups.create(rt.platform().stage());
    loadGeneratedSheet("misc");
    tessomar::Sprite::loadSheet("menus");  // the skip button
    const auto& config = rt.app().config;
    tessomar::Sound::setup({.soundsPath = (platform::assetRoot() / config.paths.sounds).string(),
                            .soundsData = config.sounds});
    tessomar::ParticleTypes leaves;
    // Types from other sprite sets are left out of the emitter's setup.
    for (const auto& [name, type] : rt.app().config.particles)
        if (type.spriteSet == "particle") leaves[name] = type;
    tessomar::ParticleEmitter::setup({.particles = leaves});
    rt.platform().particles().startAutoUpdate();
    tracker = pb::RogueTracker::create();
    detector = pb::GestureDetector::create();
    subscriptions_.push_back(
        rt.fw().bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
            // While paused, the detector and the spawner still get their frames, with the pause
            // marked in them, but the stage gets none. The alive() checks let a test destroy a
            // piece itself.
            const pb::Frame frame{e.time, e.dt, paused};
            if (detector->alive()) detector->enterFrame(frame);
            if (spawner && spawner->alive()) spawner->enterFrame(frame);
            if (stage && stage->alive() && !paused) stage->enterFrame(frame);
        }));
    rt.frames(1);
    // Drops the lines of the start-up, so a test reads only its own.
    rt.takeLines();
}

StageHarness::~StageHarness() {
    // The frame handler goes first, so no frame can reach a piece being taken down. The spawner
    // goes before the stage it was given.
    subscriptions_.clear();
    if (spawner && spawner->alive()) spawner->destroy();
    if (stage && stage->alive()) stage->destroy();
    if (detector->alive()) detector->destroy();
    if (tracker->alive()) tracker->destroy();
    releaseModules();
}

std::shared_ptr<pb::Environment> StageHarness::build(pb::Environment::Options options) {
    // Only the id is a default; layouts and items are replaced whatever the caller passed.
    if (!options.id) options.id = "fixtureStage";
    options.layouts = &layouts;
    options.items = &items;
    stage = pb::Environment::create(options);
    return stage;
}

std::shared_ptr<pb::Spawner> StageHarness::spawn(pb::Spawner::Options options) {
    // Takes the stage as it is now, so build() must come first unless the caller names an
    // environment.
    if (!options.environment) options.environment = stage;
    if (!options.kinds) options.kinds = &kinds;
    spawner = pb::Spawner::create(options);
    return spawner;
}

void StageHarness::pause(bool status) {
    paused = status;
    pauseTimerLibrary(status);
    rt.fw().bus.send(pb::GamePause{status});
}

void StageHarness::tap(tessomar::vec2 at) {
    auto& input = rt.platform().input();
    const auto finger = input.touchBegan({at.x, at.y});
    // Keeps the press and the lift in separate frames; a tap therefore moves the game on by two.
    rt.frames(1);
    input.touchEnded(finger, {at.x, at.y});
    rt.frames(1);
}

std::vector<std::string> StageHarness::lines(const std::string& tag) {
    return takeTagged(rt, console_, tag);
}

}  // namespace pbtest
