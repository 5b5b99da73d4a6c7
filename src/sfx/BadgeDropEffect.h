#pragma once

#include <memory>

#include "sfx/Effect.h"
#include "tessomar/Sprite.h"

namespace pb {

// The ring that grows and fades where a badge lands, in a quarter second.
class BadgeDropEffect : public Effect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        platform::Group* group = nullptr;  // default: the layer `hud`
    };
    // It ends by itself; the handle goes stale then.
    static std::weak_ptr<BadgeDropEffect> create(const Options& options);

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
};

}  // namespace pb
