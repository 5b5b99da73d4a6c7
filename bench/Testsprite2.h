#pragma once

// SDL's own sprite program, testsprite2 (Debian's libsdl2-tests), as the
// yardstick the sprite and game-frame benchmarks print their frame rate against.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// The software rasteriser's threads, for our runs and testsprite2's alike:
// LP_NUM_THREADS as given, else one (a shared machine then weighs on both
// the same). Set before the first window is made.
inline std::string pairRasteriserThreads() {
    if (const char* given = std::getenv("LP_NUM_THREADS"); given && *given) return given;
    setenv("LP_NUM_THREADS", "1", 1);
    return "1";
}

// The machine's load over the last minute, to print beside the figures.
inline double loadAverage() {
    double load = -1;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

// An RGBA picture (rows from the top) as a 32-bit BMP with its alpha, the
// only kind of file testsprite2 takes for its sprite.
inline bool writeBmp(const std::filesystem::path& file, int width, int height,
                     const std::vector<std::uint8_t>& rgba) {
    std::ofstream out(file, std::ios::binary);
    const auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const std::uint32_t header = 14 + 108, size = static_cast<std::uint32_t>(width * height * 4);
    out.write("BM", 2);
    put(header + size, 4);
    put(0, 4);
    put(header, 4);
    put(108, 4);  // a version 4 header: with the channel masks, alpha among them
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(-height), 4);  // top-down rows
    put(1, 2);
    put(32, 2);
    put(3, 4);  // bit fields
    put(size, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    put(0x00ff0000, 4);
    put(0x0000ff00, 4);
    put(0x000000ff, 4);
    put(0xff000000, 4);
    put(0x57696e20, 4);  // "Win ": the usual colour space
    for (int i = 0; i < 12; ++i) put(0, 4);
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        put(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2],
            4);
    return static_cast<bool>(out);
}

// testsprite2 prints its frame rate every five seconds; it runs six and is
// asked to quit. Same driver, renderer, window size (`window960`) and
// rasteriser threads (`pairRasteriserThreads`) as ours. With `readBack` it
// reads one pixel back before every present (the preloaded ReadBackShim), as
// our read-back runs do; `sprite` is a BMP it draws instead of its own icon.
inline std::optional<double> testsprite2Fps(const std::string& program, long long count,
                                            bool readBack = false,
                                            const std::filesystem::path& sprite = {}) {
    const std::string preload =
        readBack ? std::string("LD_PRELOAD=\"") + POUNCEBERRY_READBACK_SHIM + "\" " : "";
    const char* threads = std::getenv("LP_NUM_THREADS");
    const std::string lp = threads ? std::string("LP_NUM_THREADS=") + threads + " " : "";
    const std::string command =
        "cd \"" + std::filesystem::path(program).parent_path().string() + "\" && " + preload + lp +
        "SDL_VIDEODRIVER=offscreen timeout -s INT 6 \"" + program +
        "\" --video offscreen --renderer opengl --geometry " + std::to_string(kPixelWidth) + "x" +
        std::to_string(kPixelHeight) + " " + std::to_string(count) +
        (sprite.empty() ? "" : " \"" + sprite.string() + "\"") + " 2>&1";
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
