#pragma once

#include "sfx/MissLimit.h"
#include "tessomar/math/vec2.h"

namespace pb {

// A tap that hit nothing: the hammer's miss and a puff of dust, at most four
// within any 0.5 s.
class MissedTap {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
    };
    // Fire and forget.
    static void create(const Options& options);
    static MissLimit& limit();
};

}  // namespace pb
