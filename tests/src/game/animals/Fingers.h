#pragma once

// Scripted fingers for the animal tests: strokes through a point at an angle,
// taps and holds, driven frame by frame through the platform's input.

#include <cmath>

#include "src/StageHarness.h"
#include "tessomar/math/vec2.h"

namespace pbtest {

// A stroke of `length` through `centre` along `angle` (0 along +x, 90 down the
// screen), in `moves` finger events one frame apart, then the release.
inline void strokeThrough(StageHarness& h, tessomar::vec2 centre, double angle, double length = 56,
                          int moves = 4) {
    const double r = angle * M_PI / 180;
    const tessomar::vec2 along{std::cos(r), std::sin(r)};
    const tessomar::vec2 from = centre - along * (length / 2);
    auto& input = h.rt.platform().input();
    const auto finger = input.touchBegan({from.x, from.y});
    h.frames(1);
    for (int i = 1; i <= moves; ++i) {
        const tessomar::vec2 p = from + along * (length * i / moves);
        input.touchMoved(finger, {p.x, p.y});
        h.frames(1);
    }
    const tessomar::vec2 to = from + along * length;
    input.touchEnded(finger, {to.x, to.y});
    h.frames(1);
}

// A finger kept still on a point for that many seconds, then lifted.
inline void holdOn(StageHarness& h, tessomar::vec2 at, double seconds) {
    auto& input = h.rt.platform().input();
    const auto finger = input.touchBegan({at.x, at.y});
    h.seconds(seconds);
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
}

}  // namespace pbtest
