#pragma once

#include "tessomar/math/vec2.h"

namespace pb {

// A hold animal bursting: blood and organs, splatters on the screen, no sound.
class TortoiseExplode {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
    };
    // Fire and forget.
    static void create(const Options& options);
};

}  // namespace pb
