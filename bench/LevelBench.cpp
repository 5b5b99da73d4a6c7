// A simple level at nightmare spawn speed on the 20 spawn points of
// bench/data/benchStage.json: the game's foxes, wolves and porcupines come out
// and stay until a scripted finger taps a fox or a wolf every half second
// (blood, bodies, speed stars, a wolf's guard) and misses once a second
// (mistake markers), with the level's spawner, gesture detector, scorer and
// statistics at work, drawn with the recording renderer. Reports the median
// and p99 of the frame's CPU time and the heap allocations per frame.

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchWorld.h"
#include "FrameMeter.h"
#include "config/Debug.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/levels/SimpleLevel.h"
#include "game/scorers/ArcadeScorer.h"
#include "platform/Assets.h"
#include "sfx/Narrator.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"

namespace {

// The level: nightmare's top spawn speed from the start, animals that stay.
nlohmann::json benchLevel() {
    return {{"type", "arcade"},
            {"name", "Bench"},
            {"music", "music_arcade_spring"},
            {"time", 100000},
            {"animals", {{"fox", 12}, {"wolf", 2}, {"porcupine", 2}}},
            {"animalSpeed", {{"min", 2}, {"max", 2}}},
            {"spawnSpeed", {{"min", 4}, {"max", 4}}}};
}

}  // namespace

int main() {
    pbbench::BenchWorld world({"misc", "animals", "team"});
    auto& platform = world.platform;
    auto& context = world.context;
    auto& app = world.app;
    app.config.debug.noDamage = true;  // the player never dies of the misses
    tessomar::Sound::setup(
        {.soundsPath = (platform::assetRoot() / app.config.paths.sounds).string(),
         .soundsData = app.config.sounds});
    tessomar::ParticleEmitter::setup({.particles = app.config.particles});
    pb::Narrator::mute();
    auto stage = world.makeStage();
    auto player = pb::Player::create();
    pb::RunModifiers stay;
    for (const char* kind : {"fox", "wolf", "porcupine"})
        stay.kinds[kind].defaults = {{"doNotHide", true}};
    auto level = pb::SimpleLevel::create({.id = 1,
                                          .difficulty = pb::Difficulty::Nightmare,
                                          .level = {.player = player,
                                                    .definition = benchLevel(),
                                                    .modifiers = stay,
                                                    .environment = stage}});

    auto frameHook = context.bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame& e) {
        const pb::Frame frame{e.time, e.dt, false};
        level->enterFrame(frame);
        stage->enterFrame(frame);
    });
    int mistakes = 0;
    auto mistakeHook = context.bus.on<pb::Mistake>([&](const pb::Mistake&) { ++mistakes; });
    auto& input = platform.input();
    std::optional<std::uint64_t> finger;
    tessomar::vec2 fingerAt;
    std::size_t nextPoint = 0;
    // The finger: down on one frame, up on the next.
    auto touch = [&](int f) {
        if (finger) {
            input.touchEnded(*finger, {fingerAt.x, fingerAt.y});
            finger.reset();
            return;
        }
        if (f % 60 == 30) {  // a miss in the open sky
            fingerAt = {160, 30};
            finger = input.touchBegan({fingerAt.x, fingerAt.y});
            return;
        }
        if (f % 30 != 0) return;
        for (std::size_t i = 0; i < stage->spawnPoints.size(); ++i) {
            const auto& point = stage->spawnPoints[(nextPoint + i) % stage->spawnPoints.size()];
            const auto& animal = point->animal;
            if (!animal || !animal->vulnerable || animal->type == "porcupine") continue;
            fingerAt = animal->hitArea().center;
            finger = input.touchBegan({fingerAt.x, fingerAt.y});
            nextPoint = (nextPoint + i + 1) % stage->spawnPoints.size();
            return;
        }
    };

    pbbench::FrameMeter meter(300, 1200);
    std::vector<double> out;
    out.reserve(1200);
    for (int f = 0; f < meter.frames(); ++f) {
        touch(f);
        if (meter.frame(platform, f)) out.push_back(level->spawner->animalCount);
    }
    std::printf(
        "level: %.0f to %.0f animals out (median %.0f), %zu spawn points, peak %zu particles\n",
        *std::min_element(out.begin(), out.end()), *std::max_element(out.begin(), out.end()),
        pbbench::percentile(out, 0.5), stage->spawnPoints.size(), meter.peakParticles());
    const auto* scorer = dynamic_cast<const pb::ArcadeScorer*>(level->scorer.get());
    std::printf("play: %d kills, %d mistakes, %zu draw records in the last frame\n",
                scorer ? scorer->kills : -1, mistakes, meter.renderer().records().size());
    meter.print();
    frameHook.reset();
    mistakeHook.reset();
    level->destroy();
    player->destroy();
    stage->destroy();
    pb::Narrator::unmute();
    tessomar::Sound::tearDown();
    return 0;
}
