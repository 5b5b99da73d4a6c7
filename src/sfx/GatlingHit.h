#pragma once

#include "tessomar/math/vec2.h"

namespace pb {

// A burst of gatling bullets: three small impacts around the point and a spray
// of blood and feathers, scaled by the blood factor.
class GatlingHit {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        double blood = 1;
        bool noBlood = false;
    };
    // Fire and forget.
    static void create(const Options& options);
};

}  // namespace pb
