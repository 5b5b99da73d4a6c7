#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Renderer.h"
#include "support/Paths.h"

namespace pbtest {

// How many points of a grid (every 17 pixels) differ from the top left
// corner's colour: a picture of a drawn screen is not one flat colour.
inline int differingSamples(const platform::Pixels& px) {
    const auto first = px.at(5, 5);
    int differing = 0;
    for (int y = 0; y < px.height; y += 17)
        for (int x = 0; x < px.width; x += 17) {
            const auto c = px.at(x, y);
            differing += (c.r != first.r || c.g != first.g || c.b != first.b);
        }
    return differing;
}

// A window frame against the same frame drawn whole. The still layers above
// the lowest are laid over what lies below in premultiplied colour, which
// rounds differently from blending each draw in turn: a channel may differ by
// at most `levels` (out of 255), nowhere more.
inline ::testing::AssertionResult sameWindowFrame(const platform::Pixels& kept,
                                                  const platform::Pixels& whole, int levels = 2) {
    if (kept.width != whole.width || kept.height != whole.height)
        return ::testing::AssertionFailure() << "sizes differ";
    std::size_t rounded = 0, more = 0, at = 0;
    int most = 0;
    for (std::size_t i = 0; i < kept.rgba.size(); ++i) {
        const int d = std::abs(int{kept.rgba[i]} - int{whole.rgba[i]});
        rounded += d > 0 && d <= levels;
        if (d > levels && more++ == 0) at = i / 4;
        most = std::max(most, d);
    }
    if (more == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << more << " channel values differ by more than " << levels << " (up to " << most
           << "), first at pixel (" << at % static_cast<std::size_t>(kept.width) << ", "
           << at / static_cast<std::size_t>(kept.width) << "); " << rounded << " within it";
}

// Saves a picture as screenshots/<name> in the build folder, for people to look at.
inline bool keepScreenshot(const platform::Pixels& px, const std::string& name,
                           std::string& error) {
    const auto dir = buildDir() / "screenshots";
    std::filesystem::create_directories(dir);
    return platform::savePixels(px, (dir / name).string(), error);
}

}  // namespace pbtest
