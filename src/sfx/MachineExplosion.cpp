/*
 * Counts a timer down on each unpaused frame, pulsing the wash from its value. Each time it runs
 * out, one tick is counted: the tick either places a blast away from the previous one or, at the
 * last count, runs the callback and destroys the effect.
 */
#include "sfx/MachineExplosion.h"

#include <cmath>

#include "App.h"
#include "config/Hud.h"
#include "sfx/EffectUtils.h"
#include "sfx/MachineSingleExplosion.h"

namespace pb {

std::weak_ptr<MachineExplosion> MachineExplosion::create(const Options& o) {
    auto self = make<MachineExplosion>();
    self->onExplosionEnd_ = o.onExplosionEnd;
    const auto& screen = app().config.hud.screen;
    self->wash_ = self->own(
        tessomar::Rectangle::create({.width = screen.width,
                                     .height = screen.height,
                                     .display = {.group = &effects::layer(Layer::ExplosionMask),
                                                 .anchor = "tl",
                                                 .opacity = 0.25,
                                                 .color = tessomar::Colour{255, 0, 0}}}));
    self->becomeRogue();
    return self;
}

tessomar::vec2 MachineExplosion::nextPlace() const {
    const auto& screen = app().config.hud.screen;
    tessomar::vec2 p;
    // Strictly farther than the distance; any point of the box has such
    // places, so the draw ends (the bound only guards against a bad table).
    for (int tries = 0; tries < 1000; ++tries) {
        // The first draw is measured from (0, 0), and even the nearest corner of the box, (75,
        // 50), is about 90 away, so it passes at once.
        p = {effects::randomReal(75, screen.width - 75),
             effects::randomReal(50, screen.height - 25)};
        if (p.distance(lastPosition_) > kMinDistance) break;
    }
    return p;
}

void MachineExplosion::enterFrame(const Frame& frame) {
    if (frame.paused || !alive()) return;
    timer_ -= frame.dt;
    // Just after a tick the timer is near 0.35, giving sin(1) * 0.5, about 0.42; it sinks to 0 by
    // the next tick.
    wash_->setOpacity(std::fabs(std::sin(timer_ / kInterval)) * 0.5);
    if (timer_ > 0) return;
    // Adding keeps the overshoot, so the rhythm doesn't drift: -0.01 becomes 0.34. The timer
    // starts at 0, so the first unpaused frame already ticks.
    timer_ += kInterval;
    if (++count_ >= kTicks) {
        auto end = onExplosionEnd_;  // a copy: the callback may end the level
        if (end) end();
        // The callback may have destroyed this effect already.
        if (alive()) destroy();
        return;
    }
    lastPosition_ = nextPlace();
    MachineSingleExplosion::create(
        {.position = lastPosition_, .scale = effects::randomReal(0.5, 1)});
}

}  // namespace pb
