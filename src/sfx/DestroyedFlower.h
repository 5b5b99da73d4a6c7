#pragma once

#include <memory>

#include "sfx/Effect.h"
#include "tessomar/Sprite.h"

namespace pb {

// A flower worn by an animal falling apart, gone when its animation has played.
class DestroyedFlower : public Effect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        platform::Group* group = nullptr;  // default: the layer `attachments`
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<DestroyedFlower> create(const Options& options);

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
};

}  // namespace pb
