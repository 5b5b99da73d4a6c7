#pragma once

#include <optional>

#include "tessomar/math/vec2.h"

namespace pb {

// A hammer strike: an impact star and, unless bloodless, a spray of blood and
// organs with splatters on the screen. A living animal bleeds less than a kill.
class HammerHit {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        bool dead = false;
        std::optional<double> particleQuantity;  // times the quantity above
        bool noBlood = false;
    };
    // Fire and forget: what it starts ends by itself.
    static void create(const Options& options);
    // The quantity factor of the blood.
    static double bloodQuantity(const Options& options);
};

}  // namespace pb
