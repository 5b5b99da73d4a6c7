#pragma once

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

// Saves a picture as screenshots/<name> in the build folder, for people to look at.
inline bool keepScreenshot(const platform::Pixels& px, const std::string& name,
                           std::string& error) {
    const auto dir = buildDir() / "screenshots";
    std::filesystem::create_directories(dir);
    return platform::savePixels(px, (dir / name).string(), error);
}

}  // namespace pbtest
