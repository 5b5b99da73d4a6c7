#pragma once

#include "tessomar/math/vec2.h"

namespace pb {

// The overheating armadillo blowing up: its bang and a thick cloud of dust.
class ArmadilloOverheat {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
    };
    // Fire and forget.
    static void create(const Options& options);
};

}  // namespace pb
