#pragma once

#include <memory>
#include <vector>

#include "game/Frame.h"
#include "platform/Display.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace tnt {
class TntTransition;
}

namespace pb {

// The speedrun's speed dial: a needle that eases towards the value it is given
// (−90° at 0, 0° at 0.5, +90° at 1). It slides in and out on
// "setCounterSpeedVisible" and follows "setCounterSpeedValue", whoever owns it.
class SpeedCounter : public tessomar::Object {
public:
    struct Options {
        tessomar::vec2 position{160, 199};  // where it stands when shown
        platform::Group* group = nullptr;   // default: the layer "hud"
        bool hidden = false;                // start 38 units lower
    };

    static constexpr double kDrop = 38;

    static std::shared_ptr<SpeedCounter> create(const Options& options);

    void setValue(double value);
    // No pause test: the owner decides whether to call it.
    void enterFrame(const Frame& frame);
    void setVisible(bool visible);
    // Slides in (true) or out (false).
    void slide(bool visible);

    tessomar::vec2 finalPosition{0, 0};
    double targetRotation = -90;
    std::shared_ptr<tessomar::Sprite> counter, arrow;
    platform::Group& group() { return *group_; }

private:
    std::shared_ptr<platform::Group> group_;
    tessomar::Slot<tnt::TntTransition> slide_;
};

}  // namespace pb
