#pragma once

#include <functional>
#include <memory>

#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

// The horizontal value slider of the options screen: a bar with a knob that
// the player drags or taps to a value from 0 to 1, in steps of `tickSpacing`.
class Slider : public tessomar::Object {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        double value = 0;
        double tickSpacing = 0.25;  // 0 or less: no steps
        std::function<void(double value)> onChange;
        double min = 0;  // accepted from callers; the range is always 0 to 1
        double max = 1;
    };

    static constexpr double kTrackStart = 6.5;
    static constexpr double kTrackLength = 112.5;

    static std::shared_ptr<Slider> create(const Options& options);

    // Moves the knob; no sound and no callback.
    void setValue(double value);
    double value() const { return value_; }
    tessomar::Sprite& bar() { return *bar_; }
    tessomar::Sprite& knob() { return *knob_; }

private:
    bool onTouch(const tessomar::DisplayEvent& event);
    double valueAt(double x) const;

    tessomar::vec2 position_{0, 0};
    double value_ = 0;
    double tickSpacing_ = 0.25;
    std::function<void(double)> onChange_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> bar_, knob_;
};

}  // namespace pb
