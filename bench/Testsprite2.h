#pragma once

// SDL's own sprite program, testsprite2 (Debian's libsdl2-tests), as the
// yardstick the sprite and game-frame benchmarks print their frame rate against.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "BenchPlatform.h"

namespace pbbench {

// Where testsprite2 is: $POUNCEBERRY_TESTSPRITE2, else the package's places.
inline std::optional<std::string> findTestsprite2() {
    if (const char* own = std::getenv("POUNCEBERRY_TESTSPRITE2")) return own;
    for (const char* p : {"/usr/libexec/installed-tests/SDL2/testsprite2",
                          "/usr/lib/x86_64-linux-gnu/installed-tests/SDL2/testsprite2",
                          "/usr/lib/installed-tests/SDL2/testsprite2"})
        if (std::filesystem::exists(p)) return std::string(p);
    return std::nullopt;
}

// testsprite2 prints its frame rate every five seconds; it runs six and is
// asked to quit. Same driver, renderer and window size as ours (`window960`).
// With `readBack` it reads one pixel back before every present (the preloaded
// ReadBackShim), as our read-back runs do.
inline std::optional<double> testsprite2Fps(const std::string& program, long long count,
                                            bool readBack = false) {
    const std::string preload =
        readBack ? std::string("LD_PRELOAD=\"") + POUNCEBERRY_READBACK_SHIM + "\" " : "";
    const std::string command = "cd \"" + std::filesystem::path(program).parent_path().string() +
                                "\" && " + preload +
                                "SDL_VIDEODRIVER=offscreen timeout -s INT 6 \"" + program +
                                "\" --video offscreen --renderer opengl --geometry " +
                                std::to_string(kPixelWidth) + "x" + std::to_string(kPixelHeight) +
                                " " + std::to_string(count) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::optional<double> fps;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        const auto at = text.find(" frames per second");
        if (at == std::string::npos) continue;
        const auto start = text.rfind(' ', at - 1);
        fps = std::atof(text.substr(start + 1, at - start - 1).c_str());
    }
    pclose(pipe);
    return fps;
}

}  // namespace pbbench
