// A game-like frame, run by hand: 20 animated animals at their natural size
// with their attachments, a few thousand live particles, a backdrop and a HUD
// of six text lines (one of them a score that changes every frame) and three
// rounded bars.
//
// It runs the frame with the recording renderer (engine CPU alone) and with
// the SDL renderer on the off-screen video driver, and reports per frame:
//  - engine CPU (this thread's CPU time), median and p99;
//  - heap allocations and bytes made on this thread, counted here by a
//    counting allocator (malloc itself, so C libraries count too);
//  - for the SDL runs, the frame rate and the screens of pixels drawn (by
//    what drew them, counted in untimed frames after the timed ones), set
//    against SDL's testsprite2 (Debian's libsdl2-tests) drawing the same number
//    of quads with the same rasteriser threads (LP_NUM_THREADS, one unless
//    set): once with one pixel read back per frame (both pay the whole fill,
//    as in a window) and once present-only (the off-screen driver then skips
//    most of the fill, so that ratio compares submission alone). Ours and
//    theirs take turns, R pairs, each printed with the machine's load.
//
//   bench_game_frame [--frames N] [--runs R] [--no-window] [--no-testsprite]
//                    [--trace-allocs[=recording|sdl]]
// --trace-allocs prints a stack trace for every allocation of a few measured
// frames of the run with a changing score (what is left to remove).
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPlatform.h"
#include "Testsprite2.h"
#include "config/BuildTree.h"
#include "config/Particles.h"
#include "platform/Backend.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sprite.h"
#include "tessomar/Text.h"

// ---- The counting allocator: every malloc of the measuring thread, while it counts.

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {

constinit thread_local bool tCounting = false;
constinit thread_local bool tTracing = false;
constinit thread_local bool tInTrace = false;
constinit thread_local bool tSorting = false;  // tell the GL driver's own apart
constinit thread_local std::uint64_t tAllocations = 0;
constinit thread_local std::uint64_t tBytes = 0;
constinit thread_local std::uint64_t tDriverAllocations = 0;

// Whether the allocation comes from inside the OpenGL driver (Mesa's software
// rasteriser keeps no buffers from one frame to the next).
bool fromGlDriver() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 2; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        const char* file = info.dli_fname;
        if (std::strstr(file, "_dri.so") || std::strstr(file, "libGLX") ||
            std::strstr(file, "libgallium") || std::strstr(file, "libLLVM"))
            return true;
    }
    return false;
}

void noteAllocation(std::size_t bytes) {
    if (!tCounting) return;
    ++tAllocations;
    tBytes += bytes;
    if (tSorting && !tInTrace) {
        tInTrace = true;
        if (fromGlDriver()) ++tDriverAllocations;
        tInTrace = false;
    }
    if (tTracing && !tInTrace) {
        tInTrace = true;
        void* frames[32];
        const int n = backtrace(frames, 32);
        char head[64];
        const int len = std::snprintf(head, sizeof head, "--- allocation of %zu bytes\n", bytes);
        [[maybe_unused]] auto w = write(2, head, static_cast<std::size_t>(len));
        backtrace_symbols_fd(frames + 2, n - 2, 2);
        tInTrace = false;
    }
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    noteAllocation(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) {
    noteAllocation(size);
    return __libc_realloc(p, size);
}

namespace {

namespace fs = std::filesystem;
using tessomar::vec2;

constexpr int kAnimals = 20;
const char* const kAnimalSets[] = {"fox",  "wolf",      "rabbit", "raccoon", "tortoise",
                                   "frog", "porcupine", "skunk",  "bird",    "bat"};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Settings {
    int frames = 600;
    int warmup = 240;
    int runs = 3;
    bool window = true;
    bool testsprite = true;
    std::optional<bool> traceAllocs;  // true: in the SDL run
};

// One run's world: platform, framework, and the frame's contents.
struct GameScene {
    std::ostringstream console;
    std::unique_ptr<platform::Platform> platform;
    std::unique_ptr<tessomar::Context> context;
    std::shared_ptr<platform::Group> backdropLayer, levelLayer, particleLayer, hudLayer;
    struct Animal {
        std::shared_ptr<tessomar::Sprite> sprite;
        vec2 velocity;
        double spin = 0;
    };
    std::vector<Animal> animals;
    std::vector<std::shared_ptr<tessomar::ParticleEmitter>> emitters;
    std::vector<std::shared_ptr<tessomar::Text>> texts;
    std::vector<std::shared_ptr<tessomar::Rectangle>> bars;
    std::shared_ptr<tessomar::Text> score;
    std::string scoreText;
    long points = 0;

    explicit GameScene(bool window) {
        platform = std::make_unique<platform::Platform>(pbbench::window960(window, console));
        context = std::make_unique<tessomar::Context>(*platform);
        const fs::path sprites = fs::path(pb::buildTreeDir()) / "runtimedata/graphics/sprites";
        const fs::path config = fs::path(pb::sourceTreeDir()) / "runtimedata/config";
        tessomar::Sprite::setup({.imagePath = sprites.string() + "/",
                                 .datapath = sprites.string() + "/",
                                 .animationData = std::make_shared<const tessomar::SpriteCatalogue>(
                                     tessomar::SpriteCatalogue::load(config / "sprites.json"))});
        tessomar::Sprite::loadSheet("misc");
        tessomar::ParticleEmitter::setup(
            {.particles = pb::loadParticles(config / "particles.json")});

        auto& stage = platform->stage();
        for (auto* layer : {&backdropLayer, &levelLayer, &particleLayer, &hudLayer}) {
            *layer = platform::Group::create();
            stage.insert(*layer);
        }
        addBackdrop();
        addAnimals();
        addParticles();
        addHud();
        platform->particles().startAutoUpdate();
    }

    ~GameScene() {
        for (auto& a : animals) a.sprite->destroy();
        for (auto& e : emitters) e->destroy();
        for (auto& t : texts) t->destroy();
        for (auto& b : bars) b->destroy();
        animals.clear();
        tessomar::Sprite::tearDown();
        tessomar::Sprite::setup({});
    }

    // An opaque sky over the whole window, as the seasonal scenery covers it.
    void addBackdrop() {
        auto sky = platform::RectShape::create(400, 260);
        sky->x = 160;
        sky->y = 100;
        sky->fill.gradient = platform::Gradient{{0.55f, 0.75f, 0.95f, 1}, {0.85f, 0.92f, 0.8f, 1}};
        backdropLayer->insert(sky);
    }

    void addAnimals() {
        auto& p = *platform;
        for (int i = 0; i < kAnimals; ++i) {
            auto s = tessomar::Sprite::create(
                {.spriteSet = kAnimalSets[i % 10],
                 .animation = "idle",
                 .display = {.group = levelLayer.get(),
                             .position = {20 + 14.0 * i, 60 + 5.0 * (i % 7)}}});
            if (s->currentAnimationOptions)
                for (const auto& [name, pose] : s->currentAnimationOptions->attachments)
                    s->attach(name);
            // The flying ones tilt as they go; ground animals stay upright.
            const bool flies = s->spriteSet == "bird" || s->spriteSet == "bat";
            animals.push_back(
                {s, {p.random() * 1.2 - 0.6, p.random() * 0.6 - 0.3}, flies ? 1.5 : 0});
        }
    }

    void addParticles() {
        using tessomar::ParticleEmitter;
        auto make = [&](vec2 at, double rotation, tessomar::ParticleEntries entries) {
            emitters.push_back(ParticleEmitter::create({.position = at,
                                                        .rotation = rotation,
                                                        .loop = true,
                                                        .particles = std::move(entries),
                                                        .group = particleLayer.get()}));
        };
        make({160, -5}, 180, {{"rainScreen", {.rate = 1600}}});
        make({80, 120}, 0, {{"dust", {.rate = 800}}});
        make({240, 100}, 0, {{"yellowStars", {.rate = 480}}, {"pinkStars", {.rate = 480}}});
        make({160, 150}, 0, {{"blood", {.rate = 200}}});
    }

    void addHud() {
        using tessomar::Text;
        const char* const lines[] = {"Level 12", "Best 48,210", "Combo x3", "Autumn forest",
                                     "Lives 3"};
        for (int i = 0; i < 5; ++i)
            texts.push_back(
                Text::create({.text = lines[i],
                              .font = "Pounceberry",
                              .size = 9,
                              .display = {.group = hudLayer.get(),
                                          .anchor = "tl",
                                          .position = {6.0 + 64 * (i % 3), 4.0 + 12 * (i / 3)},
                                          .color = tessomar::Colour{60, 40, 20, 255}}}));
        score = Text::create({.text = "0",
                              .font = "Pounceberry",
                              .size = 12,
                              .display = {.group = hudLayer.get(),
                                          .anchor = "tr",
                                          .position = {314, 4},
                                          .color = tessomar::Colour{250, 240, 200, 255}}});
        texts.push_back(score);
        scoreText.reserve(32);
        for (int i = 0; i < 3; ++i)
            bars.push_back(tessomar::Rectangle::create(
                {.width = 60,
                 .height = 7,
                 .strokeWidth = 1,
                 .cornerRadius = 3,
                 .strokeColor = tessomar::Colour{40, 30, 20, 255},
                 .gradient = tessomar::Rectangle::Gradient{{240, 90, 60, 255}, {200, 40, 30, 255}},
                 .display = {
                     .group = hudLayer.get(), .anchor = "tl", .position = {6.0 + 66 * i, 186}}}));
    }

    // The game's share of a frame: animals slide and bounce, fliers tilt, the
    // score counts up.
    void play(bool changingScore) {
        for (auto& a : animals) {
            vec2 at = a.sprite->position + a.velocity;
            if (at.x < 10 || at.x > 310) a.velocity.x = -a.velocity.x;
            if (at.y < 40 || at.y > 170) a.velocity.y = -a.velocity.y;
            a.sprite->setPosition(at);
            if (a.spin != 0) a.sprite->setRotation(std::sin(platform->millis() / 300) * 12);
        }
        if (changingScore) {
            points += 7;
            char digits[24];
            std::snprintf(digits, sizeof digits, "%ld", points);
            scoreText.assign(digits);
            score->setText(scoreText);
        }
    }

    // Quads a frame draws: images, shapes and text lines count one each
    // (rounded ones are a few triangles more), particles one each.
    std::size_t quads(const platform::RecordingRenderer& r) const {
        std::size_t n = 0;
        for (const auto& rec : r.records()) {
            if (rec.type != platform::RecordingRenderer::Record::Type::Draw) continue;
            n += rec.kind == platform::NodeKind::Particles ? rec.particles : 1;
        }
        return n;
    }
};

struct Figures {
    std::string what;
    double medianMs = 0, p99Ms = 0, fps = 0;
    double allocations = 0, bytes = 0;  // per frame
    // SDL run: allocations per frame in untimed frames, and the GL driver's share of them.
    std::optional<double> sortedAllocations, driverAllocations;
    std::size_t quads = 0, particles = 0;
    std::optional<double> screens;  // SDL runs: pixels drawn per frame over the screen's area
    std::optional<platform::DrawCost> cost;  // SDL runs: the last counted frame's
    bool readBack = false;
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Sdl reads one pixel back per frame; SdlPresentOnly never does.
enum class Drawer { Recording, Sdl, SdlPresentOnly };

std::optional<Figures> runOnce(const Settings& s, Drawer drawer, bool changingScore,
                               bool trace = false) {
    const bool sdl = drawer != Drawer::Recording;
    GameScene scene(sdl);
    std::string error;
    if (sdl && (scene.platform->backendName() != "window" ||
                !scene.platform->backend().measureDrawing(drawer == Drawer::Sdl, error)))
        return std::nullopt;
    // testsprite2 counts no pixels: the timed frames do not either.
    if (sdl) scene.platform->backend().countPixels(false);
    platform::RecordingRenderer recorder;
    auto frame = [&] {
        scene.play(changingScore);
        scene.platform->step();
        if (drawer == Drawer::Recording) platform::drawStage(scene.platform->stage(), recorder);
    };
    for (int i = 0; i < s.warmup; ++i) frame();

    Figures f;
    f.what = std::string(drawer == Drawer::Sdl              ? "sdl read-back"
                         : drawer == Drawer::SdlPresentOnly ? "sdl present-only"
                                                            : "recording") +
             (changingScore ? ", changing score" : ", static HUD");
    std::vector<double> cpu;
    cpu.reserve(static_cast<std::size_t>(s.frames));
    const int frames = trace ? 3 : s.frames;
    const auto wallStart = std::chrono::steady_clock::now();
    std::uint64_t allocations = 0, bytes = 0;
    for (int i = 0; i < frames; ++i) {
        tAllocations = tBytes = 0;
        tTracing = trace;
        const double start = threadCpuMs();
        tCounting = true;
        frame();
        tCounting = false;
        cpu.push_back(threadCpuMs() - start);
        tTracing = false;
        allocations += tAllocations;
        bytes += tBytes;
    }
    const double wallS =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    f.medianMs = percentile(cpu, 0.5);
    f.p99Ms = percentile(cpu, 0.99);
    f.fps = frames / wallS;
    f.allocations = static_cast<double>(allocations) / frames;
    f.bytes = static_cast<double>(bytes) / frames;
    if (sdl && !trace) {
        // Untimed: which of the allocations are the GL driver's own, and the pixels.
        constexpr int kSorted = 20;
        scene.platform->backend().countPixels(true);
        tAllocations = tDriverAllocations = 0;
        tCounting = tSorting = true;
        for (int i = 0; i < kSorted; ++i) frame();
        tCounting = tSorting = false;
        f.sortedAllocations = static_cast<double>(tAllocations) / kSorted;
        f.driverAllocations = static_cast<double>(tDriverAllocations) / kSorted;
        if (const auto* cost = scene.platform->backend().drawCost()) {
            f.screens = cost->screens();
            f.cost = *cost;
        }
    }
    platform::drawStage(scene.platform->stage(), recorder);
    f.quads = scene.quads(recorder);
    f.particles = scene.platform->particles().liveParticles();
    return f;
}

// The run with the lowest median stands for the setting: a busy machine only
// ever makes a run slower.
Figures best(const Settings& s, Drawer drawer, bool changingScore, bool& ok) {
    std::optional<Figures> out;
    for (int r = 0; r < s.runs; ++r) {
        auto f = runOnce(s, drawer, changingScore);
        if (!f) {
            ok = false;
            return {};
        }
        std::printf("  run %d %-28s median %.4f ms  p99 %.4f ms  %.1f fps  %.2f allocs  %.0f B\n",
                    r + 1, f->what.c_str(), f->medianMs, f->p99Ms, f->fps, f->allocations,
                    f->bytes);
        std::fflush(stdout);
        if (!out || f->medianMs < out->medianMs) out = f;
    }
    ok = true;
    return *out;
}

void printFigures(const Figures& f) {
    std::printf("%-30s %10.4f %10.4f %10.1f %10.2f %10.0f %7zu %9zu\n", f.what.c_str(), f.medianMs,
                f.p99Ms, f.fps, f.allocations, f.bytes, f.quads, f.particles);
    if (f.screens) std::printf("%-30s %.2f screens of pixels per frame\n", "", *f.screens);
    if (f.cost) {
        std::printf("%-30s", "  by what drew them");
        for (int k = 0; k < platform::DrawCost::kSources; ++k)
            if (f.cost->pixels[k] > 0)
                std::printf(" %s %.2f", platform::DrawCost::kNames[k],
                            f.cost->pixels[k] / f.cost->screenPixels);
        std::printf("; %ld calls\n", f.cost->calls);
    }
    if (f.driverAllocations)
        std::printf("%-30s %10s %10s %10s %10.2f   (of %.2f; the rest is the GL driver's)\n",
                    "  outside the GL driver", "", "", "",
                    *f.sortedAllocations - *f.driverAllocations, *f.sortedAllocations);
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc)
            s.frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--runs" && i + 1 < argc)
            s.runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--no-window")
            s.window = false;
        else if (a == "--no-testsprite")
            s.testsprite = false;
        else if (a == "--trace-allocs" || a == "--trace-allocs=recording")
            s.traceAllocs = false;
        else if (a == "--trace-allocs=sdl")
            s.traceAllocs = true;
        else {
            std::fprintf(stderr, "bench_game_frame: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    void* warm[4];
    backtrace(warm, 4);  // loads what the stack walker needs before anything counts
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);

    if (s.traceAllocs) {
        runOnce(s, *s.traceAllocs ? Drawer::Sdl : Drawer::Recording, true, true);
        return 0;
    }

    const std::string threads = pbbench::pairRasteriserThreads();
    std::vector<Figures> results;
    bool ok = true;
    results.push_back(best(s, Drawer::Recording, false, ok));
    results.push_back(best(s, Drawer::Recording, true, ok));
    // The SDL runs take turns with testsprite2 drawing as many quads.
    const auto program = s.testsprite ? pbbench::findTestsprite2() : std::nullopt;
    struct Pair {
        double ours = 0, theirs = 0, load = 0;
    };
    std::vector<std::pair<Figures, std::vector<Pair>>> sdl;
    if (s.window) {
        for (Drawer d : {Drawer::Sdl, Drawer::SdlPresentOnly}) {
            std::optional<Figures> kept;
            std::vector<Pair> pairs;
            for (int r = 0; r < s.runs; ++r) {
                Pair pair{.load = pbbench::loadAverage()};
                auto f = runOnce(s, d, true);
                if (!f) break;
                f->readBack = d == Drawer::Sdl;
                pair.ours = f->fps;
                if (program)
                    pair.theirs = pbbench::testsprite2Fps(
                                      *program, static_cast<long long>(f->quads), f->readBack)
                                      .value_or(0);
                std::printf(
                    "  pair %d %-27s median %.4f ms  %.1f fps; testsprite2 %.1f fps; "
                    "load %.1f\n",
                    r + 1, f->what.c_str(), f->medianMs, f->fps, pair.theirs, pair.load);
                std::fflush(stdout);
                pairs.push_back(pair);
                if (!kept || f->medianMs < kept->medianMs) kept = f;
            }
            if (!kept) {
                std::printf("no off-screen window: the SDL run is left out\n");
                break;
            }
            sdl.emplace_back(*kept, pairs);
        }
    }
    for (const auto& [f, pairs] : sdl) results.push_back(f);

    std::printf(
        "\nbest of %d runs, %d frames each (engine CPU: this thread's CPU time); "
        "rasteriser threads: %s\n",
        s.runs, s.frames, threads.c_str());
    std::printf("%-30s %10s %10s %10s %10s %10s %7s %9s\n", "frame", "median ms", "p99 ms", "fps",
                "allocs/f", "bytes/f", "quads", "particles");
    for (const auto& f : results) printFigures(f);

    if (!sdl.empty() && s.testsprite) {
        if (!program) {
            std::printf("testsprite2 not found (Debian package libsdl2-tests): no comparison\n");
            return 0;
        }
        for (const auto& [f, pairs] : sdl) {
            double ours = 0, theirs = 0;
            std::printf(
                "\n%s, against testsprite2 with %zu sprites, each pair (ours/theirs fps, "
                "load):",
                f.readBack ? "read-back" : "present-only", f.quads);
            for (const auto& p : pairs) {
                std::printf(" %.1f/%.1f (%.1f)", p.ours, p.theirs, p.load);
                ours = std::max(ours, p.ours);
                theirs = std::max(theirs, p.theirs);
            }
            if (theirs > 0)
                std::printf(
                    "\n  best against best: ours %.1f fps, testsprite2 %.1f fps: ratio "
                    "%.2f\n",
                    ours, theirs, ours / theirs);
            else
                std::printf("\n  testsprite2 gave no frame rate\n");
        }
    }
    return 0;
}
