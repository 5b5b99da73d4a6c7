// Thousands of live particles per frame: the facility's update alone, with the
// recording renderer (engine CPU), and drawn off-screen by the SDL renderer
// (pixel cost with one pixel read back each frame, and present-only beside it:
// compare with the empty scene).
// Counters: fps (frames per second of that work alone) and per_particle
// (seconds per particle per frame). Without a GPU, Mesa's software rasteriser
// does the pixels, so the off-screen figures are a worst case.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Particles.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kLifetimeMs = 4000;
constexpr int kEmitters = 10;

// Two leaf-sized frames, green and yellow, made in memory.
std::shared_ptr<const platform::ImageSheet> leafSheet() {
    std::vector<std::uint8_t> rgba(16 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* p = &rgba[static_cast<std::size_t>((y * 16 + x) * 4)];
            const bool inside = (x % 8 - 3.5) * (x % 8 - 3.5) / 12 + (y - 3.5) * (y - 3.5) / 6 < 1;
            p[0] = x < 8 ? 80 : 240;
            p[1] = x < 8 ? 170 : 200;
            p[2] = 60;
            p[3] = inside ? 255 : 0;
        }
    platform::SheetInfo info;
    info.contentWidth = 16;
    info.contentHeight = 8;
    info.frames = {{0, 0, 8, 8}, {8, 0, 8, 8}};
    std::string error;
    return platform::ImageSheet::fromBitmap(platform::Bitmap::fromPixels(16, 8, std::move(rgba)),
                                            info, error);
}

// A headless platform holding `live` particles in steady state: ten looping
// emitters whose births balance the deaths.
struct Scene {
    std::unique_ptr<platform::Platform> platform;
    std::vector<platform::EmitterHandle> emitters;
    double now = 0;

    explicit Scene(long live) {
        platform::Options o;
        o.headless = true;
        o.openDataDir = false;
        o.seed = 7;
        platform = std::make_unique<platform::Platform>(o);
        auto& fx = platform->particles();
        platform::ParticleTypeDef def;
        def.name = "leaf";
        def.image = {leafSheet(), {1, 2}};
        auto& p = def.properties;
        p.shape = platform::EmissionShape::Disc;
        p.radius = 40;
        p.speed = 10;
        p.speedVariation = 20;
        p.directionVariation = 360;
        p.weight = 0.005;
        p.lifetime = kLifetimeMs;
        p.rotationVariation = 360;
        p.rotationChange = 90;
        p.scale = 0.6;
        p.scaleVariation = 0.6;
        p.fadeSpeed = -0.5;
        p.fadeDelay = 2000;
        fx.defineType(def);
        for (int i = 0; i < kEmitters; ++i) {
            auto e = fx.createEmitter({.name = "bench_" + std::to_string(i),
                                       .x = 30.0 + 29 * i,
                                       .y = 60.0 + 8 * (i % 10),
                                       .loop = true});
            e.attach({.type = "leaf",
                      .rate = static_cast<double>(live) / kEmitters / (kLifetimeMs / 1000),
                      .durationMs = 1000});
            e.start();
            emitters.push_back(e);
        }
        // Fill up: one lifetime and a bit.
        for (int f = 0; f < 300; ++f) update();
    }
    void update() {
        now += kFrameMs;
        platform->particles().update(now);
    }
    std::size_t live() const { return platform->particles().liveParticles(); }
};

void report(benchmark::State& state, std::size_t live) {
    state.counters["live"] = static_cast<double>(live);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(live),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticlesUpdate(benchmark::State& state) {
    Scene scene(state.range(0));
    for (auto _ : state) scene.update();
    report(state, scene.live());
}
BENCHMARK(BM_ParticlesUpdate)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndRecord(benchmark::State& state) {
    Scene scene(state.range(0));
    platform::RecordingRenderer renderer;
    for (auto _ : state) {
        scene.update();
        platform::drawStage(scene.platform->stage(), renderer);
        benchmark::DoNotOptimize(renderer.records().data());
    }
    report(state, scene.live());
}
BENCHMARK(BM_ParticlesUpdateAndRecord)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

// Second argument 1: one pixel read back per frame, so the rasteriser pays
// the fill as in a window; 0: present-only (the driver skips most of it).
void BM_ParticlesUpdateAndDrawOffscreen(benchmark::State& state) {
    Scene scene(state.range(0));
    std::string error;
    auto& backend = scene.platform->backend();
    if (!backend.measureDrawing(state.range(1) != 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        scene.update();
        backend.present(scene.platform->stage());
    }
    report(state, scene.live());
    if (const auto* cost = backend.drawCost()) state.counters["screens"] = cost->screens();
}
BENCHMARK(BM_ParticlesUpdateAndDrawOffscreen)
    ->ArgNames({"particles", "readback"})
    ->ArgsProduct({{0, 1000, 10000, 50000}, {1, 0}})
    ->UseRealTime()  // the rasteriser works on threads of its own
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
