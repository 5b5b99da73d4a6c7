// A simple level at nightmare spawn speed on the 20 spawn points of
// bench/data/benchStage.json: the game's foxes, wolves and porcupines come out
// and stay until a scripted finger taps a fox or a wolf every half second
// (blood, bodies, speed stars, a wolf's guard) and misses once a second
// (mistake markers), with the level's spawner, gesture detector, scorer and
// statistics at work, drawn with the recording renderer. Reports the median
// and p99 of the frame's CPU time and the heap allocations per frame.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "App.h"
#include "BenchPlatform.h"
#include "config/BuildTree.h"
#include "config/Config.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/RogueTracker.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/StageLayouts.h"
#include "game/animals/AnimalInterface.h"
#include "game/levels/SimpleLevel.h"
#include "game/scorers/ArcadeScorer.h"
#include "platform/Assets.h"
#include "platform/Renderer.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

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
    platform::Platform platform(pbbench::headless());
    tessomar::Context context(platform);
    pb::App app(context);
    app.config = pb::loadConfig();
    app.config.debug.noDamage = true;  // the player never dies of the misses
    app.groups.create(platform.stage());
    const auto root = platform::assetRoot();
    const auto sprites = (root / "runtimedata/graphics/sprites/").string();
    tessomar::Sprite::setup(
        {.imagePath = sprites, .datapath = sprites, .animationData = app.config.sprites});
    tessomar::Sprite::loadSheets(std::vector<std::string>{"misc", "animals", "team"});
    tessomar::Sound::setup(
        {.soundsPath = (root / app.config.paths.sounds).string(), .soundsData = app.config.sounds});
    tessomar::ParticleEmitter::setup({.particles = app.config.particles});
    platform.particles().startAutoUpdate();
    pb::Narrator::mute();
    auto tracker = pb::RogueTracker::create();

    pb::StageLayouts layouts({.folder = std::filesystem::path(pb::sourceTreeDir()) / "bench/data",
                              .ids = {"benchStage"}});
    auto stage = pb::Environment::create({.id = "benchStage", .layouts = &layouts});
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

    platform::RecordingRenderer renderer;
    const int warmFrames = 300, measuredFrames = 1200;
    std::vector<double> ms;
    std::vector<long> allocs;
    std::vector<int> out;
    ms.reserve(measuredFrames);
    allocs.reserve(measuredFrames);
    out.reserve(measuredFrames);
    std::size_t peakParticles = 0;
    for (int f = 0; f < warmFrames + measuredFrames; ++f) {
        touch(f);
        const long before = allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        platform.step();
        platform::drawStage(platform.stage(), renderer);
        const auto t1 = std::chrono::steady_clock::now();
        const long after = allocations.load();
        if (f < warmFrames) continue;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        allocs.push_back(after - before);
        out.push_back(level->spawner->animalCount);
        peakParticles = std::max(peakParticles, platform.particles().liveParticles());
    }
    long totalAllocs = 0;
    for (long a : allocs) totalAllocs += a;
    std::printf("level: %d to %d animals out (median %.0f), %zu spawn points, peak %zu particles\n",
                *std::min_element(out.begin(), out.end()),
                *std::max_element(out.begin(), out.end()),
                percentile(std::vector<double>(out.begin(), out.end()), 0.5),
                stage->spawnPoints.size(), peakParticles);
    const auto* scorer = dynamic_cast<const pb::ArcadeScorer*>(level->scorer.get());
    std::printf("play: %d kills, %d mistakes, %zu draw records in the last frame\n",
                scorer ? scorer->kills : -1, mistakes, renderer.records().size());
    std::printf("frame (step + record): median %.3f ms, p99 %.3f ms over %d frames\n",
                percentile(ms, 0.5), percentile(ms, 0.99), measuredFrames);
    std::printf("allocations per frame: mean %.2f, median %.0f, max %ld\n",
                static_cast<double>(totalAllocs) / measuredFrames,
                percentile(std::vector<double>(allocs.begin(), allocs.end()), 0.5),
                *std::max_element(allocs.begin(), allocs.end()));
    frameHook.reset();
    mistakeHook.reset();
    level->destroy();
    player->destroy();
    stage->destroy();
    tracker->destroy();
    pb::Narrator::unmute();
    tessomar::Sound::tearDown();
    tessomar::Sprite::tearDown();
    return 0;
}
