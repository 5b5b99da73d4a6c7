/*
 * Plays a panned sound and a one-shot dust burst, if the shared limit allows.
 */
#include "sfx/MissedTap.h"

#include "sfx/EffectUtils.h"

namespace pb {

MissLimit& MissedTap::limit() {
    static MissLimit limit;
    return limit;
}

void MissedTap::create(const Options& o) {
    // Asking also counts the miss, so ask once per tap.
    if (!limit().take()) return;
    effects::playPanned("hammer_miss", o.position);
    effects::burst({.name = "missedTap",
                    .position = o.position,
                    .particles = {{"dust", {.rate = 20}}},
                    .oneShot = true});
}

}  // namespace pb
