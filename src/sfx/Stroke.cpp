/*
 * Makes the slice effects' stroke from a real gesture or from two given points.
 */
#include "sfx/Stroke.h"

#include "game/Gesture.h"

namespace pb {

Stroke Stroke::of(const Gesture& gesture) {
    return {gesture.points(), gesture.angle()};
}

Stroke Stroke::between(const tessomar::vec2& from, const tessomar::vec2& to) {
    // vec2 angles start at +y, stroke angles at +x. From (0, 0) to (10, 0) the vector angle is 90,
    // so the stroke's is 0.
    return {{from, to}, 90 - (to - from).angle()};
}

}  // namespace pb
