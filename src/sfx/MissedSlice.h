#pragma once

#include "sfx/MissLimit.h"
#include "sfx/Stroke.h"

namespace pb {

// A swipe that cut nothing: the blade's miss and dust blown along the stroke,
// at most four within any 0.5 s.
class MissedSlice {
public:
    struct Options {
        Stroke gesture;
    };
    // Fire and forget.
    static void create(const Options& options);
    static MissLimit& limit();
    // The emitter's turn that blows particles along the stroke.
    static double dustRotation(const Stroke& stroke);
};

}  // namespace pb
