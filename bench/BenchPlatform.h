#pragma once

#include <ostream>
#include <sstream>

#include "platform/Platform.h"

namespace pbbench {

// A headless simulator platform that prints nowhere and opens no data folder.
inline platform::Options headless() {
    platform::Options o;
    o.headless = true;
    o.openDataDir = false;
    o.mode = platform::RunMode::Simulator;
    static std::ostringstream sink;
    o.consoleStream = &sink;
    return o;
}

// The sprite and game-frame benchmarks' screen: a 960 x 600 window, or the
// same headless, seeded, at the window's scale (the "@2x" sheets, headless too).
constexpr int kPixelWidth = 960, kPixelHeight = 600;
inline platform::Options window960(bool window, std::ostream& console) {
    platform::Options o;
    o.headless = !window;
    o.openDataDir = false;
    o.consoleStream = &console;
    o.seed = 7;
    o.device.pixelWidth = kPixelWidth;
    o.device.pixelHeight = kPixelHeight;
    o.imageScale = 3;
    return o;
}

}  // namespace pbbench
