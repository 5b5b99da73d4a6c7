/*
 * Scales the gesture thresholds to the screen's density and holds the developer switches. The
 * thresholds are worked out afresh on each call of current(), while the switches stay in one
 * program-wide copy until setForNow replaces it.
 */
#include "game/InputTuning.h"

#include <algorithm>
#include <cmath>

#include "tessomar/Context.h"

namespace pb {

namespace {

struct Density {
    double sqrt = 1;
    double quarter = 1;
};

// max(1, cdpi / 42), so a finger counts the same on every screen.
Density screenDensity() {
    const double cdpi = tessomar::ctx().utils.getCdpi();
    const double factor = std::isfinite(cdpi) ? std::max(1.0, cdpi / 42) : 1.0;
    Density d;
    d.sqrt = std::sqrt(factor);
    d.quarter = std::sqrt(d.sqrt);
    return d;
}

InputSwitches& storedSwitches() {
    static InputSwitches switches;
    return switches;
}

}  // namespace

GestureThresholds GestureThresholds::current() {
    const Density d = screenDensity();
    GestureThresholds t;
    // At a cdpi of 672 the factor is 16, so sqrt is 4 and quarter 2: tapMaxDistance becomes 20 and
    // swipeMinLength 30, while swipeMaxLength stays 60.
    t.tapMaxDistance = 5 * d.sqrt;
    t.swipeMinLength = 15 * d.quarter;
    t.swipeMinHitBoxDistance = 25 * d.quarter;
    t.maxDeltaDistance = 35 * d.sqrt;
    t.sideScreenTolerance = 20 * d.quarter;
    return t;
}

HealthTuning HealthTuning::current() {
    return HealthTuning{};
}

InputSwitches InputSwitches::current() {
    return storedSwitches();
}

void InputSwitches::setForNow(const InputSwitches& switches) {
    storedSwitches() = switches;
}

}  // namespace pb
