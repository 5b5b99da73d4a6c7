// N animated animals from the generated sheets, moved, advanced and drawn
// every frame, N = 100, 1,000, 10,000:
//  - BM_AnimatedSpritesOffscreen: the whole frame with SDL's "opengl" renderer
//    on the off-screen video driver (960 x 600 pixels, sprites 32 x 32 pixels
//    on the screen), reported in frames per second; readback:1 reads one pixel
//    back before each present, so the rasteriser pays the fill as in a window,
//    readback:0 is present-only (an off-screen driver then skips most pixels);
//  - BM_AnimatedSpritesCpu: the engine's share alone (headless, draw list
//    recorded instead of rendered);
//  - BM_SpriteTeardown: destroying them all (per_sprite should not grow with N).
// Afterwards SDL's own sprite program, testsprite2 (Debian's libsdl2-tests),
// runs with the same count, driver, renderer, size and read-back, and the
// ratios of the frame rates are printed, read-back and present-only apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "Testsprite2.h"
#include "platform/Backend.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "tessomar/Context.h"
#include "tessomar/Sprite.h"

namespace {

namespace fs = std::filesystem;
using tessomar::Sprite;
using tessomar::vec2;

constexpr double kSpritePixels = 32;  // testsprite2's icon is 32 x 32
const char* const kAnimals[] = {"fox",  "wolf",      "rabbit", "raccoon", "tortoise",
                                "frog", "porcupine", "skunk",  "bird",    "bat"};

// One run's world: the platform, the framework and the moving sprites.
struct Scene {
    std::ostringstream console;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<tessomar::Context> context;
    struct Mover {
        std::shared_ptr<Sprite> sprite;
        vec2 velocity;
    };
    std::vector<Mover> movers;

    Scene(bool window, long count) {
        platform = std::make_unique<platform::Platform>(pbbench::window960(window, console));
        context = std::make_unique<tessomar::Context>(*platform);
        const fs::path sprites = fs::path(POUNCEBERRY_BUILD_DIR) / "runtimedata/graphics/sprites";
        Sprite::setup({.imagePath = sprites.string() + "/",
                       .datapath = sprites.string() + "/",
                       .animationData = std::make_shared<const tessomar::SpriteCatalogue>(
                           tessomar::SpriteCatalogue::load(fs::path(POUNCEBERRY_SOURCE_DIR) /
                                                           "runtimedata/config/sprites.json"))});
        auto& p = *platform;
        for (long i = 0; i < count; ++i) {
            auto s =
                Sprite::create({.spriteSet = kAnimals[i % 10],
                                .animation = "idle",
                                .display = {.group = &p.stage(),
                                            .position = {p.random() * 320, p.random() * 200}}});
            s->setScale(kSpritePixels / p.stage().viewport.scale / s->width);
            movers.push_back({s, {p.random() * 2 - 1, p.random() * 2 - 1}});
        }
    }

    ~Scene() {
        for (auto& m : movers) m.sprite->destroy();
        movers.clear();
        Sprite::tearDown();
        Sprite::setup({});
    }

    // Bounce off the content's edges, like testsprite2's sprites.
    void move() {
        for (auto& m : movers) {
            vec2 p = m.sprite->position + m.velocity;
            if (p.x < 0 || p.x > 320) m.velocity.x = -m.velocity.x;
            if (p.y < 0 || p.y > 200) m.velocity.y = -m.velocity.y;
            m.sprite->setPosition(p);
        }
    }
};

void BM_AnimatedSpritesOffscreen(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    Scene scene(true, state.range(0));
    std::string error;
    if (scene.platform->backendName() != "window" ||
        !scene.platform->backend().measureDrawing(state.range(1) != 0, error)) {
        state.SkipWithError("no off-screen window");
        return;
    }
    for (auto _ : state) {
        scene.move();
        scene.platform->step();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (const auto* cost = scene.platform->backend().drawCost())
        state.counters["screens"] = cost->screens();
}

void BM_AnimatedSpritesCpu(benchmark::State& state) {
    Scene scene(false, state.range(0));
    platform::RecordingRenderer renderer;
    for (auto _ : state) {
        scene.move();
        scene.platform->step();
        platform::drawStage(scene.platform->stage(), renderer);
        benchmark::DoNotOptimize(renderer.records().data());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Destroying every sprite of the scene, oldest first: linear in their number
// unless unsubscribing or leaving the display scans whole lists.
void BM_SpriteTeardown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(false, state.range(0));
        state.ResumeTiming();
        for (auto& m : scene->movers) m.sprite->destroy();
        state.PauseTiming();
        scene->movers.clear();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_sprite"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_AnimatedSpritesOffscreen)
    ->ArgNames({"sprites", "readback"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_AnimatedSpritesCpu)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpriteTeardown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Frames per second of the off-screen runs, read back from the reporter.
class FpsCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_name.function_name != "BM_AnimatedSpritesOffscreen") continue;
            if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
            // "sprites:1000/readback:1"
            const auto& args = r.run_name.args;
            const long n = std::stol(args.substr(args.find(':') + 1));
            const bool readBack = args.back() == '1';
            fps[{n, readBack}] = static_cast<double>(r.iterations) / r.real_accumulated_time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::pair<long, bool>, double> fps;  // by count and read-back
};

}  // namespace

int main(int argc, char** argv) {
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::string(argv[i]).rfind("--benchmark_filter", 0) == 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FpsCollector reporter;
    const auto program = pbbench::findTestsprite2();
    if (filtered || !program) {
        if (!program)
            std::printf("testsprite2 not found (Debian package libsdl2-tests): no comparison\n");
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter, "BM_AnimatedSpritesCpu|BM_SpriteTeardown");
    // Ours and theirs take turns, twice, so a busy machine weighs on both alike;
    // the better of each pair of runs counts.
    struct Figures {
        double ours = 0, theirs = 0;
    };
    std::map<std::pair<long, bool>, Figures> best;
    for (int round = 0; round < 2; ++round)
        for (bool readBack : {true, false})
            for (long count : {100L, 1000L, 10000L}) {
                const std::pair key{count, readBack};
                reporter.fps.erase(key);
                benchmark::RunSpecifiedBenchmarks(
                    &reporter, "BM_AnimatedSpritesOffscreen/sprites:" + std::to_string(count) +
                                   "/readback:" + (readBack ? "1" : "0") + "/");
                auto& f = best[key];
                if (auto it = reporter.fps.find(key); it != reporter.fps.end())
                    f.ours = std::max(f.ours, it->second);
                if (const auto theirs = pbbench::testsprite2Fps(*program, count, readBack))
                    f.theirs = std::max(f.theirs, *theirs);
            }
    benchmark::Shutdown();
    for (bool readBack : {true, false}) {
        std::printf("\n%s\n%8s %14s %14s %8s\n",
                    readBack ? "one pixel read back per frame (the fill is paid):"
                             : "present-only (the off-screen driver skips most of the fill):",
                    "sprites", "ours (fps)", "testsprite2", "ratio");
        for (const auto& [key, f] : best) {
            if (key.second != readBack) continue;
            if (f.ours <= 0 || f.theirs <= 0) {
                std::printf("%8ld %14.1f %14.1f %8s\n", key.first, f.ours, f.theirs, "-");
                continue;
            }
            std::printf("%8ld %14.1f %14.1f %8.2f\n", key.first, f.ours, f.theirs,
                        f.ours / f.theirs);
        }
    }
    return 0;
}
