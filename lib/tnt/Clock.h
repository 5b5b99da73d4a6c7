#pragma once

#include "platform/Platform.h"

// The library runs on whichever platform is current.
namespace tnt::detail {

inline platform::Platform& platform() {
    return platform::Platform::current();
}
inline double now() {
    return platform().millis();
}

}  // namespace tnt::detail
