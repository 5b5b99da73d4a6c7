/*
 * Plays a miss sound panned by its position and starts a half-second dust burst there, with no
 * limit on repeats.
 */
#include "sfx/MissedPush.h"

#include "sfx/EffectUtils.h"

namespace pb {

void MissedPush::create(const Options& o) {
    effects::playPanned("chainsaw_miss", o.position);
    effects::burst({.name = "missedPush",
                    .position = o.position,
                    .particles = {{"dust", {.rate = 40, .duration = 0.5}}}});
}

}  // namespace pb
