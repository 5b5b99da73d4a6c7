/*
 * Starts an impact and then, unless bloodless, two bursts whose rates share one quantity factor.
 */
#include "sfx/HammerHit.h"

#include "sfx/EffectUtils.h"
#include "sfx/Impact.h"

namespace pb {

double HammerHit::bloodQuantity(const Options& o) {
    // The caller's quantity multiplies the base and doesn't replace it: a dead animal with 0.5
    // gives 0.5, so the blood rate is 50 and the organs' 10.
    const double q = o.dead ? 1 : effects::livingAnimalBlood();
    return q * o.particleQuantity.value_or(1);
}

void HammerHit::create(const Options& o) {
    Impact::create({.position = o.position, .group = &effects::layer(Layer::Gestures)});
    // Comes after the impact, which a bloodless strike keeps.
    if (o.noBlood) return;
    const double q = bloodQuantity(o);
    effects::burst({.name = "hammer",
                    .position = o.position,
                    .particles = {{"blood", {.rate = 100 * q, .duration = 0.1}},
                                  {"organs", {.rate = 20 * q, .duration = 0.1}}}});
    effects::burst({.name = "hammerSplatters",
                    .layer = Layer::Splatter,
                    .position = o.position,
                    .particles = {{"bloodSplatter", {.rate = 50 * q, .duration = 0.1}}}});
}

}  // namespace pb
