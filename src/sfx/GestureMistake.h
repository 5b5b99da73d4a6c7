#pragma once

#include <memory>

#include "sfx/Effect.h"
#include "tessomar/Sprite.h"

namespace pb {

// The mark of a wrong gesture: a cross that floats up and fades (or, in the
// handheld-LCD look, stands still with its beep), vibrating the device once
// when the player allows it.
class GestureMistake : public Effect {
public:
    // Start-up and the options screen copy the saved choice here.
    static inline bool vibrate = true;

    struct Options {
        tessomar::vec2 position{0, 0};
        bool lcdHandheld = false;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<GestureMistake> create(const Options& options);

    tessomar::Sprite& sprite() { return *sprite_; }

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
};

}  // namespace pb
