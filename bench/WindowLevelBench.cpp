// The real game in a real level, drawn as a window draws it: the whole
// start-up, then the arcade's level 3 on nightmare (developer switches
// `playArcade`, `firstLevel`, `noTimeLimit`, `noDamage`; `noTutorial`, since the
// lesson waits for a tap nobody gives), its stage layouts and
// HUD, on the fixed headless clock. From frame 0 every frame is drawn with the
// SDL renderer into a hidden off-screen window at the device's size and one
// pixel is read back, so Mesa's software rasteriser pays the whole fill as in a
// window. Over the measured frames (900 to 2700) it reports per frame:
//  - the process's CPU time (the game's thread plus the rasteriser's), and the
//    game thread's own; run it with LP_NUM_THREADS=1 (the default here) for
//    one rasteriser thread;
//  - the pixels drawn, as screens (every call's covered pixels over the
//    screen's area), and what drew them;
//  - heap allocations (operator new, any thread) and the frames' median.
//
//   bench_window_level [--frames N] [--from F] [--present-only] [--no-draw]
//                      [--screenshot FILE] [--where] [--order] [--trace-allocs F[:N]]
//                      [--title] [game arguments...]
// --title stays on the title screen instead;
// --screenshot saves the last frame; --where lists its biggest draws, --order
// all of its draws in drawing order;
// --trace-allocs F[:N] prints a stack for every allocation of N frames from F (3
// when N is not given).
// --present-only skips the read-back (what the driver does when nobody looks);
// --no-draw draws nothing (the headless frame: engine and audio alone); the
// game argument --mix-audio mixes the sounds as well, as the headless game did.
#include <sys/resource.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrameMeter.h"
#include "config/BuildTree.h"
#include "config/DataFile.h"
#include "main.h"
#include "platform/Backend.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"

namespace {

namespace fs = std::filesystem;

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 2700, from = 900;
    bool draw = true, readBack = true;
    std::string screenshot;
    bool where = false, order = false;
    int traceFrom = -1, traceFrames = 3;
    std::string switchesText = R"({"playArcade": true, "firstLevel": 3,
        "defaultDifficulty": "nightmare", "noTimeLimit": true, "noDamage": true,
        "noTutorial": true, "forceLanguage": "en"})";
    std::vector<std::string> gameArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--from" && i + 1 < argc)
            from = std::max(0, std::atoi(argv[++i]));
        else if (a == "--present-only")
            readBack = false;
        else if (a == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else if (a == "--trace-allocs" && i + 1 < argc) {
            const std::string at = argv[++i];
            traceFrom = std::atoi(at.c_str());
            if (const auto colon = at.find(':'); colon != std::string::npos)
                traceFrames = std::max(1, std::atoi(at.c_str() + colon + 1));
        } else if (a == "--title")
            switchesText = R"({"forceLanguage": "en"})";
        else if (a == "--where")
            where = true;
        else if (a == "--order")
            where = order = true;
        else if (a == "--no-draw")
            draw = false;
        else
            gameArgs.push_back(a);
    }
    from = std::min(from, frames - 1);
    setenv("POUNCEBERRY_ASSETS", pb::buildTreeDir(), 0);  // the generated sheets and sounds
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);

    const fs::path scratch =
        fs::temp_directory_path() / ("pb-window-level-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const fs::path switches = scratch / "switches.json";
    std::ofstream(switches) << switchesText;
    std::vector<std::string> args{
        "--headless",       "--seed",         "7", "--data-dir", (scratch / "data").string(),
        "--debug-switches", switches.string()};
    args.insert(args.end(), gameArgs.begin(), gameArgs.end());
    std::string error;
    auto launch = pb::parseArguments(args, error);
    if (!launch) {
        std::fprintf(stderr, "bench_window_level: %s\n", error.c_str());
        return 2;
    }
    std::ostringstream console;
    launch->platform.consoleStream = &console;
    int status = 0;
    try {
        platform::Platform platform(launch->platform);
        pb::Main game(platform, launch->config);
        if (draw && !platform.backend().measureDrawing(readBack, error)) {
            std::fprintf(stderr, "bench_window_level: cannot draw: %s\n", error.c_str());
            return 1;
        }
        platform.postSystemEvent(platform::SystemEventType::ApplicationStart);
        std::vector<double> processMs, threadMs, screens, allocations;
        double byKind[platform::DrawCost::kSources] = {};
        double calls = 0;
        for (int f = 0; f < frames && !platform.exitRequested(); ++f) {
            const long news = pbbench::allocationsSoFar();
            const double p0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), t0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            const bool trace = f >= traceFrom && f < traceFrom + traceFrames && traceFrom >= 0;
            if (trace) std::fprintf(stderr, "=== frame %d\n", f);
            pbbench::traceAllocations(trace);
            platform.step();
            pbbench::traceAllocations(false);
            const double p1 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), t1 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            if (f < from) continue;
            processMs.push_back(p1 - p0);
            threadMs.push_back(t1 - t0);
            allocations.push_back(static_cast<double>(pbbench::allocationsSoFar() - news));
            if (const auto* cost = platform.backend().drawCost()) {
                screens.push_back(cost->screens());
                for (int k = 0; k < platform::DrawCost::kSources; ++k)
                    byKind[k] += cost->pixels[k] / std::max(1.0, cost->screenPixels);
                calls += static_cast<double>(cost->calls);
            }
        }
        if (where) {
            // The last frame's biggest draws, by their boxes on the screen.
            platform::RecordingRenderer recorder;
            platform::drawStage(platform.stage(), recorder);
            const auto& vp = platform.stage().viewport;
            std::vector<std::pair<double, const platform::RecordingRenderer::Record*>> big;
            for (const auto& r : recorder.records()) {
                if (r.type != platform::RecordingRenderer::Record::Type::Draw &&
                    r.type != platform::RecordingRenderer::Record::Type::PushMask)
                    continue;
                const double w = std::clamp(r.bounds.xMax, vp.screenOriginX(),
                                            vp.screenOriginX() + vp.actualContentWidth()) -
                                 std::clamp(r.bounds.xMin, vp.screenOriginX(),
                                            vp.screenOriginX() + vp.actualContentWidth());
                const double h = std::clamp(r.bounds.yMax, vp.screenOriginY(),
                                            vp.screenOriginY() + vp.actualContentHeight()) -
                                 std::clamp(r.bounds.yMin, vp.screenOriginY(),
                                            vp.screenOriginY() + vp.actualContentHeight());
                big.emplace_back(w * h / (vp.actualContentWidth() * vp.actualContentHeight()), &r);
            }
            if (!order)
                std::sort(big.begin(), big.end(),
                          [](auto& a, auto& b) { return a.first > b.first; });
            for (std::size_t i = 0; i < std::min<std::size_t>(big.size(), order ? 10000 : 30); ++i)
                std::printf("  %5.2f screens  %s kind %d alpha %.2f %s\n", big[i].first,
                            big[i].second->type == platform::RecordingRenderer::Record::Type::Draw
                                ? "draw"
                                : "mask",
                            static_cast<int>(big[i].second->kind), big[i].second->alpha,
                            big[i].second->node ? big[i].second->node->name.c_str() : "");
        }
        if (!screenshot.empty() && !platform.saveScreenshot(screenshot, error))
            std::fprintf(stderr, "bench_window_level: %s\n", error.c_str());
        const auto n = static_cast<double>(std::max<std::size_t>(1, processMs.size()));
        std::printf("frames %d to %d of %s, %s, LP_NUM_THREADS=%s\n", from, frames,
                    switchesText.find("playArcade") != std::string::npos ? "level 3 on nightmare"
                                                                         : "the title",
                    !draw      ? "not drawn"
                    : readBack ? "drawn off-screen with one-pixel read-back"
                               : "drawn off-screen, present-only (NOT rasterised in full)",
                    std::getenv("LP_NUM_THREADS"));
        std::printf("process CPU per frame: mean %.3f ms, median %.3f ms, p99 %.3f ms\n",
                    mean(processMs), pbbench::percentile(processMs, 0.5),
                    pbbench::percentile(processMs, 0.99));
        std::printf("game thread CPU per frame: mean %.3f ms, median %.3f ms, p99 %.3f ms\n",
                    mean(threadMs), pbbench::percentile(threadMs, 0.5),
                    pbbench::percentile(threadMs, 0.99));
        if (!screens.empty()) {
            std::printf("pixels per frame: mean %.2f screens, median %.2f, max %.2f; %.0f calls\n",
                        mean(screens), pbbench::percentile(screens, 0.5),
                        *std::max_element(screens.begin(), screens.end()), calls / n);
            for (int k = 0; k < platform::DrawCost::kSources; ++k)
                std::printf("  %-12s %6.2f screens\n", platform::DrawCost::kNames[k],
                            byKind[k] / n);
        }
        std::printf("allocations per frame: mean %.2f, median %.0f, p99 %.0f\n", mean(allocations),
                    pbbench::percentile(allocations, 0.5), pbbench::percentile(allocations, 0.99));
        if (platform.exitRequested()) {
            std::fprintf(stderr, "bench_window_level: the game stopped early\n%s",
                         console.str().c_str());
            status = 1;
        }
        if (std::getenv("POUNCEBERRY_BENCH_LOG")) std::fputs(console.str().c_str(), stderr);
        platform.deliverExit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window_level: %s\n%s", e.what(), console.str().c_str());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return status;
}
