#pragma once

#include "sfx/RunState.h"

namespace pb {

// How many misses of one kind were shown during the last 0.5 s of unpaused
// time: a flurry of misses beyond four is silent. The pausable timers that
// count down belong to no effect, so they run on across scene changes. Each
// effect class keeps one as a function-static, so the timers' `this` outlives them.
class MissLimit {
public:
    static constexpr int kLimit = 4;
    static constexpr double kWindow = 0.5;  // seconds

    // True, and one more counted, when the miss may be shown.
    bool take();
    int shown() { return count_.get(); }

private:
    RunState<int> count_;
};

}  // namespace pb
