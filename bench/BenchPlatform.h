#pragma once

#include <sstream>

#include "platform/Platform.h"

namespace pbbench {

// A headless simulator platform without a data folder, its console swallowed.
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
