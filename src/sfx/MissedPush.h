#pragma once

#include "tessomar/math/vec2.h"

namespace pb {

// A hold that found nothing: the chainsaw's miss and dust. Not limited.
class MissedPush {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
    };
    // Fire and forget.
    static void create(const Options& options);
};

}  // namespace pb
