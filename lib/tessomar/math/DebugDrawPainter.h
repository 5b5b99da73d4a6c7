#pragma once

#include <cstdint>
#include <memory>

#include "platform/Display.h"
#include "platform/Platform.h"

namespace tessomar {

// Puts the recorded debug marks on the stage, above everything, each frame
// the list changed.
class DebugDrawPainter {
public:
    explicit DebugDrawPainter(platform::Platform& platform);
    ~DebugDrawPainter();

    // Rebuilds the marks when the list changed since the last call.
    void paint();
    platform::Group& group() { return *group_; }

private:
    platform::Platform& platform_;
    std::shared_ptr<platform::Group> group_;
    std::uint64_t painted_ = ~std::uint64_t{0};
    // Its draw hook captures `this`: the framework context owns the painter,
    // and the token goes with it.
    platform::HookHandle hook_;
};

}  // namespace tessomar
