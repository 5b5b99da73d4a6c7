#pragma once

#include <memory>

#include "game/machine/MachineControl.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/circle.h"

namespace pb {

// A pump worked by full strokes of its lever, down to the bottom and back
// up; done after `count` strokes while active, the oil rising with each.
class Pump : public DragControl {
public:
    static constexpr double kTop = 42;     // the lever's local y at rest
    static constexpr double kBottom = 60;  // where a stroke counts
    static constexpr tessomar::vec2 kOilEmpty{0, 47};
    static constexpr tessomar::vec2 kOilFull{0, 24};

    static std::shared_ptr<Pump> create(const Options& options);

    int target = 0;
    int count = 0;
    bool goingDown = true;
    int gestureStrokes = 0;  // strokes of the gesture it follows

    const tessomar::circle& hitCircle() const { return hitCircle_; }
    tessomar::Sprite& lever() { return *lever_; }
    tessomar::Sprite& oil() { return *oil_; }

protected:
    tessomar::vec2 center() const override { return hitCircle_.center; }
    bool holds(const tessomar::vec2& point) const override {
        return hitCircle_.containsPoint(point);
    }
    void claimed(Gesture& gesture) override { (void)gesture, gestureStrokes = 0; }
    void dragged(Gesture& gesture) override;
    bool released(Gesture& gesture) override;
    void drawBounds() override;
    // Not a release: the hit shape's debug drawing is no object.
    void onDestroy() override;

private:
    void stroke(Gesture& gesture);

    std::shared_ptr<tessomar::Sprite> background_, oil_, foreground_, lever_;
    tessomar::circle hitCircle_;
};

}  // namespace pb
