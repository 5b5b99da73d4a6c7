#pragma once

#include <memory>

#include "sfx/Effect.h"
#include "sfx/Stroke.h"
#include "tessomar/Sprite.h"

namespace pb {

// The trail of a valid slice, along the stroke, gone when its animation has
// played once.
class Slice : public Effect {
public:
    struct Options {
        Stroke gesture;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<Slice> create(const Options& options);

    tessomar::Sprite& sprite() { return *sprite_; }

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
};

}  // namespace pb
