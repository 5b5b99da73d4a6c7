#pragma once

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

}  // namespace pbbench
