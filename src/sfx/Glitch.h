#pragma once

#include <memory>

#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace tnt {
class TntTimer;
}

namespace pb {

// The flicker of the glitch look: a sprite that shows for short random moments
// and hides for slightly longer ones, on pausable timers, so it freezes with
// the game's pause.
class Glitch : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position{0, 0};
    };

    static std::shared_ptr<Glitch> create(const Options& options);

    // Blinks again, from hidden.
    void start();
    // Hides it and stops the blinking.
    void stop();

    bool visible = false;
    std::shared_ptr<tessomar::Sprite> sprite;

private:
    void arm();

    tessomar::Slot<tnt::TntTimer> timer_;
};

}  // namespace pb
