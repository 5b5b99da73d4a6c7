// N animated animals from the generated sheets, moved, advanced and drawn
// every frame, N = 100, 1,000, 10,000:
//  - BM_AnimatedSpritesOffscreen: the whole frame with SDL's "opengl" renderer
//    on the off-screen video driver (960 x 600 pixels), reported in frames per
//    second; readback:1 reads one pixel back before each present, so the
//    rasteriser pays the fill as in a window, readback:0 is present-only (an
//    off-screen driver then skips most pixels). texels:0 draws the ten kinds
//    scaled to 32 x 32 pixels of area (testsprite2's icon), filtered; texels:1
//    draws the fox's frames texel for texel on whole pixels, as testsprite2
//    draws its icon. The pixels drawn ("screens") are counted in one more
//    frame after the timed ones; POUNCEBERRY_BENCH_FRAMES=folder keeps a
//    picture of that frame for each setting;
//  - BM_AnimatedSpritesCpu: the engine's share alone (headless, draw list
//    recorded instead of rendered);
//  - BM_SpriteTeardown: destroying them all (per_sprite should not grow with N).
// Afterwards SDL's own sprite program, testsprite2 (Debian's libsdl2-tests),
// runs with the same count, driver, renderer, size, read-back and rasteriser
// threads (LP_NUM_THREADS, one unless set), drawing its own icon beside the
// scaled runs and the fox's first frame beside the texel runs. Ours and
// theirs take turns, three pairs (--pairs=N), and every pair's ratio of frame
// rates is printed with the machine's load, read-back and present-only apart.
// --counts=100,1000 compares those counts only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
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
#include "platform/ImageSheet.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "platform/SpriteObject.h"
#include "tessomar/Context.h"
#include "tessomar/Sprite.h"

namespace {

namespace fs = std::filesystem;
using tessomar::Sprite;
using tessomar::vec2;

constexpr double kSpritePixels = 32;  // testsprite2's icon is 32 x 32
const char* const kAnimals[] = {"fox",  "wolf",      "rabbit", "raccoon", "tortoise",
                                "frog", "porcupine", "skunk",  "bird",    "bat"};
constexpr long kCounts[] = {100, 1000, 10000};

// How the sprites meet the pixels.
enum class Kind {
    Scaled,         // the ten kinds, "@2x" sheets, 32 x 32 pixels of area each: filtered
    TexelForTexel,  // the fox, base sheet, one texel a pixel, on whole pixels
};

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
    Kind kind;
    double pixelsPerUnit = 1;

    Scene(bool window, long count, Kind kind) : kind(kind) {
        auto options = pbbench::window960(window, console);
        if (kind == Kind::TexelForTexel) options.imageScale = 1;
        platform = std::make_unique<platform::Platform>(options);
        context = std::make_unique<tessomar::Context>(*platform);
        const fs::path sprites = fs::path(POUNCEBERRY_BUILD_DIR) / "runtimedata/graphics/sprites";
        Sprite::setup({.imagePath = sprites.string() + "/",
                       .datapath = sprites.string() + "/",
                       .animationData = std::make_shared<const tessomar::SpriteCatalogue>(
                           tessomar::SpriteCatalogue::load(fs::path(POUNCEBERRY_SOURCE_DIR) /
                                                           "runtimedata/config/sprites.json"))});
        auto& p = *platform;
        pixelsPerUnit = p.stage().viewport.scale;
        for (long i = 0; i < count; ++i) {
            if (kind == Kind::Scaled) {
                auto s =
                    Sprite::create({.spriteSet = kAnimals[i % 10],
                                    .animation = "idle",
                                    .display = {.group = &p.stage(),
                                                .position = {p.random() * 320, p.random() * 200}}});
                s->setScale(kSpritePixels / pixelsPerUnit / std::sqrt(s->width * s->height));
                movers.push_back({s, {p.random() * 2 - 1, p.random() * 2 - 1}});
                continue;
            }
            // Whole pixels and whole-pixel steps, as testsprite2's; the
            // sprite's corner is its position.
            auto s = Sprite::create({.spriteSet = "fox",
                                     .animation = "idle",
                                     .display = {.group = &p.stage(), .anchor = "tl"}});
            s->setScale(1 / pixelsPerUnit);
            const auto pixel = [&](double room) {
                return std::floor(p.random() * std::max(1.0, room)) / pixelsPerUnit;
            };
            s->setPosition({pixel(pbbench::kPixelWidth - s->width * s->scale.x * pixelsPerUnit),
                            pixel(pbbench::kPixelHeight - s->height * s->scale.y * pixelsPerUnit)});
            vec2 step{0, 0};
            while (step.x == 0 && step.y == 0)
                step = {std::floor(p.random() * 3) - 1, std::floor(p.random() * 3) - 1};
            movers.push_back({s, {step.x / pixelsPerUnit, step.y / pixelsPerUnit}});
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
            if (kind == Kind::TexelForTexel) {
                // Kept to whole pixels: the steps are whole pixels, the sums may drift.
                p = {std::round(p.x * pixelsPerUnit) / pixelsPerUnit,
                     std::round(p.y * pixelsPerUnit) / pixelsPerUnit};
                const double w = m.sprite->width * m.sprite->scale.x;
                const double h = m.sprite->height * m.sprite->scale.y;
                if (p.x < 0 || p.x + w > 320) m.velocity.x = -m.velocity.x;
                if (p.y < 0 || p.y + h > 200) m.velocity.y = -m.velocity.y;
            } else {
                if (p.x < 0 || p.x > 320) m.velocity.x = -m.velocity.x;
                if (p.y < 0 || p.y > 200) m.velocity.y = -m.velocity.y;
            }
            m.sprite->setPosition(p);
        }
    }

    // The first sprite's frame as testsprite2's sprite: a BMP in the temporary folder.
    std::optional<fs::path> firstFrameAsBmp() {
        if (movers.empty()) return std::nullopt;
        const auto& image = movers.front().sprite->image();
        const platform::Bitmap& bitmap = image.sheet().bitmap();
        const platform::FrameRect& f = image.frameRect();
        const double d = image.sheet().density();
        const int x0 = static_cast<int>(f.x * d), y0 = static_cast<int>(f.y * d);
        const int w = static_cast<int>(f.width * d), h = static_cast<int>(f.height * d);
        std::vector<std::uint8_t> rgba;
        for (int y = y0; y < y0 + h; ++y) {
            const std::uint8_t* row =
                bitmap.rgba() + (static_cast<std::size_t>(y) * bitmap.width() + x0) * 4;
            rgba.insert(rgba.end(), row, row + static_cast<std::size_t>(w) * 4);
        }
        const fs::path file = fs::temp_directory_path() / "pounceberry-bench-fox.bmp";
        if (!pbbench::writeBmp(file, w, h, rgba)) return std::nullopt;
        return file;
    }
};

void BM_AnimatedSpritesOffscreen(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    Scene scene(true, state.range(0), state.range(2) ? Kind::TexelForTexel : Kind::Scaled);
    std::string error;
    auto& backend = scene.platform->backend();
    if (scene.platform->backendName() != "window" ||
        !backend.measureDrawing(state.range(1) != 0, error)) {
        state.SkipWithError("no off-screen window");
        return;
    }
    backend.countPixels(false);  // testsprite2 counts nothing either
    for (auto _ : state) {
        scene.move();
        scene.platform->step();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    backend.countPixels(true);
    scene.move();
    scene.platform->step();
    if (const auto* cost = backend.drawCost()) state.counters["screens"] = cost->screens();
    // To look at: POUNCEBERRY_BENCH_FRAMES names a folder for the last frame of each setting.
    if (const char* folder = std::getenv("POUNCEBERRY_BENCH_FRAMES")) {
        const auto file = fs::path(folder) / ("sprites-" + std::to_string(state.range(0)) +
                                              (state.range(2) ? "-texels" : "-scaled") + ".png");
        if (!scene.platform->saveScreenshot(file, error))
            std::fprintf(stderr, "bench_sprites: %s\n", error.c_str());
    }
}

void BM_AnimatedSpritesCpu(benchmark::State& state) {
    Scene scene(false, state.range(0), Kind::Scaled);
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
        auto scene = std::make_unique<Scene>(false, state.range(0), Kind::Scaled);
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
    ->ArgNames({"sprites", "readback", "texels"})
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}, {0, 1}})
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

// One setting of the off-screen runs.
struct Setting {
    long count;
    bool readBack;
    Kind kind;
    auto operator<=>(const Setting&) const = default;
    std::string filter() const {
        return "BM_AnimatedSpritesOffscreen/sprites:" + std::to_string(count) +
               "/readback:" + (readBack ? "1" : "0") +
               "/texels:" + (kind == Kind::TexelForTexel ? "1" : "0") + "/";
    }
};

// Frames per second of the off-screen runs, read back from the reporter.
class FpsCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_name.function_name != "BM_AnimatedSpritesOffscreen") continue;
            if (r.error_occurred || r.iterations == 0 || r.run_type != Run::RT_Iteration) continue;
            last = static_cast<double>(r.iterations) / r.real_accumulated_time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::optional<double> last;
};

// Ours and theirs in turns: one pair of runs a setting per round.
struct Pair {
    double ours = 0, theirs = 0, load = 0;
};

void printPairs(const std::map<Setting, std::vector<Pair>>& pairs, Kind kind, bool readBack) {
    std::printf("\n%s, %s\n%8s  %-32s %10s %10s %7s  %s\n",
                kind == Kind::Scaled ? "scaled to 32 x 32 pixels of area, filtered"
                                     : "the fox texel for texel on whole pixels",
                readBack ? "one pixel read back per frame (the fill is paid)"
                         : "present-only (the off-screen driver skips most of the fill)",
                "sprites", "ours / testsprite2 fps, each pair", "best ours", "best them", "ratio",
                "load");
    for (const auto& [setting, list] : pairs) {
        if (setting.kind != kind || setting.readBack != readBack) continue;
        std::string each, loads;
        double ours = 0, theirs = 0;
        for (const auto& p : list) {
            char one[64];
            std::snprintf(one, sizeof one, "%.0f/%.0f ", p.ours, p.theirs);
            each += one;
            std::snprintf(one, sizeof one, "%.1f ", p.load);
            loads += one;
            ours = std::max(ours, p.ours);
            theirs = std::max(theirs, p.theirs);
        }
        if (ours > 0 && theirs > 0)
            std::printf("%8ld  %-32s %10.1f %10.1f %7.2f  %s\n", setting.count, each.c_str(), ours,
                        theirs, ours / theirs, loads.c_str());
        else
            std::printf("%8ld  %-32s %10.1f %10.1f %7s  %s\n", setting.count, each.c_str(), ours,
                        theirs, "-", loads.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool filtered = false;
    int pairs = 3;
    std::vector<long> counts(std::begin(kCounts), std::end(kCounts));
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--pairs=", 0) == 0) {
            pairs = std::max(1, std::atoi(a.c_str() + 8));
            continue;
        }
        if (a.rfind("--counts=", 0) == 0) {
            counts.clear();
            std::istringstream list(a.substr(9));
            for (std::string n; std::getline(list, n, ',');)
                if (std::atol(n.c_str()) > 0) counts.push_back(std::atol(n.c_str()));
            continue;
        }
        filtered = filtered || a.rfind("--benchmark_filter", 0) == 0;
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    const std::string threads = pbbench::pairRasteriserThreads();
    std::printf("rasteriser threads (LP_NUM_THREADS): %s\n", threads.c_str());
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
    // testsprite2 draws the fox's frame beside our texel runs.
    std::optional<fs::path> fox;
    {
        Scene scene(false, 1, Kind::TexelForTexel);
        fox = scene.firstFrameAsBmp();
    }
    std::map<Setting, std::vector<Pair>> results;
    for (int round = 0; round < pairs; ++round)
        for (Kind kind : {Kind::Scaled, Kind::TexelForTexel})
            for (bool readBack : {true, false})
                for (long n : counts) {
                    const Setting setting{n, readBack, kind};
                    Pair pair;
                    pair.load = pbbench::loadAverage();
                    reporter.last.reset();
                    benchmark::RunSpecifiedBenchmarks(&reporter, setting.filter());
                    pair.ours = reporter.last.value_or(0);
                    if (kind == Kind::TexelForTexel && !fox) {
                        results[setting].push_back(pair);
                        continue;
                    }
                    pair.theirs = pbbench::testsprite2Fps(*program, n, readBack,
                                                          kind == Kind::Scaled ? fs::path{} : *fox)
                                      .value_or(0);
                    results[setting].push_back(pair);
                }
    benchmark::Shutdown();
    std::printf(
        "\nrasteriser threads: %s; the ratio sets the best of our runs against the best "
        "of theirs\n",
        threads.c_str());
    for (Kind kind : {Kind::Scaled, Kind::TexelForTexel})
        for (bool readBack : {true, false}) printPairs(results, kind, readBack);
    return 0;
}
