#pragma once

#include <memory>

#include "game/machine/MachineControl.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/aabb.h"

namespace pb {

// A lever thrown by dragging it past a line; done when, while active, it
// stands opposite to the record's starting position. Throws while inactive
// only move it.
class Lever : public DragControl {
public:
    static std::shared_ptr<Lever> create(const Options& options);

    bool up = true;
    bool targetIsUp = false;
    bool moved = false;  // thrown during the current gesture

    const tessomar::aabb& hitBox() const { return hitBox_; }
    tessomar::Sprite& sprite() { return *sprite_; }

protected:
    tessomar::vec2 center() const override;
    bool holds(const tessomar::vec2& point) const override { return hitBox_.containsPoint(point); }
    void claimed(Gesture& gesture) override;
    void dragged(Gesture& gesture) override;
    bool released(Gesture& gesture) override;
    void drawBounds() override;
    // Not a release: the hit shape's debug drawing is no object.
    void onDestroy() override;

private:
    void placeHitBox();

    std::shared_ptr<tessomar::Sprite> sprite_;
    tessomar::aabb hitBox_;
};

}  // namespace pb
