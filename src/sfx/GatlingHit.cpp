/*
 * Starts three half-size impacts scattered around the hit point, then, unless the hit is
 * bloodless, two particle bursts, the second of them on the splatter layer.
 */
#include "sfx/GatlingHit.h"

#include "sfx/EffectUtils.h"
#include "sfx/Impact.h"

namespace pb {

void GatlingHit::create(const Options& o) {
    for (int i = 0; i < 3; ++i) {
        const tessomar::vec2 spread{effects::randomReal(-15, 15), effects::randomReal(-15, 15)};
        Impact::create({.position = o.position + spread,
                        .group = &effects::layer(Layer::Gestures),
                        .scale = 0.5});
    }
    // The impacts have already started, so a bloodless hit still shows them.
    if (o.noBlood) return;
    // The factor scales the rates but not the 0.1 s duration: 0.5 gives 10 for blood and 5 for
    // organs.
    const double b = o.blood;
    effects::burst({.name = "gatling",
                    .position = o.position,
                    .particles = {{"blood", {.rate = 20 * b, .duration = 0.1}},
                                  {"organs", {.rate = 10 * b, .duration = 0.1}},
                                  {"feathers", {.rate = 20 * b, .duration = 0.1}}}});
    effects::burst({.name = "gatling",
                    .layer = Layer::Splatter,
                    .position = o.position,
                    .particles = {{"bloodSplatter", {.rate = 20 * b, .duration = 0.1}}}});
}

}  // namespace pb
