#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/Timers.h"

// The library runs on whichever platform is current.
namespace tnt::detail {

inline platform::Platform& platform() {
    return platform::Platform::current();
}
inline double now() {
    return platform().millis();
}
// Expires with the running platform: a handle kept past its run (by an object
// that outlived it) must not act on the next one, nor ask a clock that is gone.
inline std::weak_ptr<const void> platformLife() {
    return platform().timers().lifetime();
}

}  // namespace tnt::detail
