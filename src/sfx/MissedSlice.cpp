#include "sfx/MissedSlice.h"

#include "sfx/EffectUtils.h"

namespace pb {

MissLimit& MissedSlice::limit() {
    static MissLimit limit;
    return limit;
}

double MissedSlice::dustRotation(const Stroke& stroke) {
    // An emitter turned r sends along the vector whose angle is 180 - r.
    return 180 - (stroke.last() - stroke.first()).angle();
}

void MissedSlice::create(const Options& o) {
    if (!limit().take()) return;
    const Stroke& stroke = o.gesture;
    effects::playPanned("katana_miss", stroke.middle());
    effects::burst({.name = "missedSlice",
                    .position = stroke.first(),
                    .rotation = dustRotation(stroke),
                    .particles = {{"sliceDust", {.rate = 30, .duration = 0.2}}}});
}

}  // namespace pb
