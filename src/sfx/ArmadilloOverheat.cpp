/*
 * Plays the panned bang and throws a short, dense burst of dust at the same position, keeping no
 * object.
 */
#include "sfx/ArmadilloOverheat.h"

#include "sfx/EffectUtils.h"

namespace pb {

void ArmadilloOverheat::create(const Options& o) {
    effects::playPanned("armadillo_explode", o.position);
    effects::burst({.name = "armadilloOverheat",
                    .position = o.position,
                    .particles = {{"overheatDust", {.rate = 1000, .duration = 0.1}}}});
}

}  // namespace pb
