/*
 * Bursts an animal with two short particle bursts at the same place, one of blood and organs and
 * one of splatters on their own layer. No object is kept, so there is nothing to end.
 */
#include "sfx/TortoiseExplode.h"

#include "sfx/EffectUtils.h"

namespace pb {

void TortoiseExplode::create(const Options& o) {
    effects::burst({.name = "tortoiseExplosion",
                    .position = o.position,
                    .particles = {{"blood", {.rate = 125, .duration = 0.1}},
                                  {"organs", {.rate = 20, .duration = 0.1}}}});
    effects::burst({.name = "tortoiseExplosion",
                    .layer = Layer::Splatter,
                    .position = o.position,
                    .particles = {{"bloodSplatter", {.rate = 75, .duration = 0.1}}}});
}

}  // namespace pb
