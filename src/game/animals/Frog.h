#pragma once

#include <array>
#include <memory>
#include <optional>

#include "game/animals/Animal.h"
#include "tessomar/math/circle.h"

namespace pb {

struct GestureStarted;

// The animal torn apart with two fingers: both land on it, then pull away
// from each other. It claims up to two fingers with a "dismantle" hit, so
// they are no misses while the pull is tried; a failed attempt gives each
// finger back as it lifts.
class Frog : public Animal {
public:
    static std::shared_ptr<Frog> create(const AnimalOptions& options);

    // The fingers of the current attempt, in order of touch-down.
    std::array<std::weak_ptr<Gesture>, 2> gestures;
    int gestureCount = 0;        // claimed in this attempt
    int activeGestureCount = 0;  // claimed and still down
    tessomar::circle hitBox;

    // The pull of the two fingers, both measured from the first finger's
    // touch-down point; nothing when it does not tear the frog. `inclusive`
    // at a release: the bounds themselves count.
    struct Pull {
        tessomar::vec2 a, b;
    };
    static std::optional<Pull> pullTest(const tessomar::vec2& firstDown,
                                        const tessomar::vec2& firstNow,
                                        const tessomar::vec2& secondNow, bool inclusive);

    void updateHitBox() override;
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override;
    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;
    using Animal::die;
    // Torn in two along the pull: the halves fly along `a` and `b`.
    void die(const tessomar::vec2& a, const tessomar::vec2& b);
    void autoHit() override;

protected:
    void init(const AnimalOptions& options);
    // Not a release: the circle's outline is no object.
    void onDestroy() override;

private:
    void gestureStarted(const GestureStarted& event);
    int indexOf(const Gesture& gesture) const;
};

}  // namespace pb
