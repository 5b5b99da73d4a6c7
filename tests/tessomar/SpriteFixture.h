/*
 * Turns lists of frames into real files that the sprite code can load. A test names its frames by
 * hand or as a numbered run, and the sheet writer lays them out twice with the same arithmetic,
 * first as descriptor rectangles and then as pixels. The catalogue helper parses animation data
 * from a string, and the frame names written to a sheet have to match what that data leads the
 * loader to look up.
 */
#pragma once

// Small sheets written to a test's folder: each frame a solid colour, packed
// in one row with a gap, frame 1 the "_sprite_missing" image, and the
// descriptor beside the image.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Renderer.h"
#include "tessomar/Sprite.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace pbtest {

struct FixtureFrame {
    std::string name;
    int width = 10, height = 10;
    std::array<std::uint8_t, 4> rgba{255, 255, 255, 255};
};

inline const FixtureFrame kMissingFrame{"_sprite_missing", 4, 4, {255, 0, 255, 255}};

// Writes <dir>/<sheet>.json and, unless `withImage` is false, <dir>/<sheet>.png.
inline void writeFixtureSheet(const std::filesystem::path& dir, const std::string& sheet,
                              std::vector<FixtureFrame> frames, bool withImage = true) {
    // Goes in before anything is measured, so the caller's first frame gets index 2 and starts at
    // x = 4 + 2 = 6.
    frames.insert(frames.begin(), kMissingFrame);
    constexpr int kGap = 2;
    int width = 0, height = 0;
    nlohmann::json rects = nlohmann::json::array(), index = nlohmann::json::object();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        rects.push_back({{"x", width}, {"y", 0}, {"width", f.width}, {"height", f.height}});
        // Frame numbers count from 1, while `i` counts from 0.
        index[f.name] = i + 1;
        width += f.width + kGap;
        height = std::max(height, f.height);
    }
    std::ofstream(dir / (sheet + ".json")) << nlohmann::json{
        {"sheet",
         {{"frames", rects}, {"sheetContentWidth", width}, {"sheetContentHeight", height}}},
        {"frameIndex", index}}.dump();
    if (!withImage) return;
    platform::Pixels px;
    px.width = width;
    px.height = height;
    px.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
    int x0 = 0;
    for (const auto& f : frames) {
        for (int y = 0; y < f.height; ++y)
            for (int x = x0; x < x0 + f.width; ++x)
                for (int c = 0; c < 4; ++c)
                    px.rgba[static_cast<std::size_t>((y * width + x) * 4 + c)] =
                        f.rgba[static_cast<std::size_t>(c)];
        // Must advance exactly as `width` did above, or the pixels would no longer lie under the
        // descriptor's rectangles.
        x0 += f.width + kGap;
    }
    std::string error;
    if (!platform::savePixels(px, (dir / (sheet + ".png")).string(), error))
        throw std::runtime_error(error);
}

// Frames "<base>_01" ... "<base>_<n>", each its own shade of `rgba`.
inline std::vector<FixtureFrame> numberedFrames(const std::string& base, int n, int w, int h,
                                                std::array<std::uint8_t, 4> rgba) {
    std::vector<FixtureFrame> out;
    for (int i = 1; i <= n; ++i) {
        auto shade = rgba;
        // Only the alpha byte varies, and the caller's own alpha is replaced: frame 1 gets 255,
        // frame 4 gets 195. Past 13 frames the value wraps around.
        shade[3] = static_cast<std::uint8_t>(255 - (i - 1) * 20);
        out.push_back({base + "_" + (i < 10 ? "0" : "") + std::to_string(i), w, h, shade});
    }
    return out;
}

inline std::shared_ptr<const tessomar::SpriteCatalogue> fixtureCatalogue(const std::string& json) {
    return std::make_shared<const tessomar::SpriteCatalogue>(
        tessomar::SpriteCatalogue::parse(json, "fixture catalogue"));
}

}  // namespace pbtest
