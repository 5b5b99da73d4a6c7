/*
 * Places a fireball sprite, a burst of parts and a sound together, then leaves the sprite to a
 * timeline. The timeline's actions reach the scale and fade methods through the action table, and
 * its last one destroys the effect. The burst and the sound are started once and not kept.
 */
#include "sfx/MachineSingleExplosion.h"

#include "sfx/EffectUtils.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {

// The fade overlaps the last 0.25 s of the swelling, and the effect goes 0.1 s after both have
// finished.
std::shared_ptr<const tessomar::Timeline> explosionTimeline() {
    static const auto timeline = tessomar::makeTimeline({
        {.action = "scaleExplosion", .from = 0, .to = 1.5},
        {.action = "fadeExplosion", .from = 1.25, .to = 1.5},
        {.action = "destroy", .at = 1.6},
    });
    return timeline;
}

}  // namespace

std::weak_ptr<MachineSingleExplosion> MachineSingleExplosion::create(const Options& o) {
    auto self = make<MachineSingleExplosion>();
    self->scale_ = o.scale;
    // Below the blasts already there: the newest is the smallest.
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_effect",
         .animation = "explode",
         .display = {.group = &effects::layer(Layer::Explosion),
                     .toBack = true,
                     .position = o.position,
                     .scale = 0.2 * o.scale,
                     .rotation = static_cast<double>(effects::randomInt(1, 360))}}));
    effects::burst({.name = "machineExplosion",
                    .layer = Layer::ExplosionParts,
                    .position = o.position,
                    .particles = {{"machineParts", {.rate = 50, .duration = 0.2}}}});
    // Exactly 0.75 still gets the small bang.
    tessomar::Sound::create(o.scale > 0.75 ? "machine_explosion_big" : "machine_explosion_small");
    self->becomeRogue();
    // Started last, since its actions use the sprite and the scale set above.
    self->playTimeline(explosionTimeline(), Clock::Tracker);
    return self;
}

const tessomar::ActionTable& MachineSingleExplosion::actions() const {
    // Extends the base class's table, so the shared actions stay available beside these two.
    static const tessomar::ActionTable table(
        TimelineEffect::actions(), {{"scaleExplosion", &MachineSingleExplosion::scaleExplosion},
                                    {"fadeExplosion", &MachineSingleExplosion::fadeExplosion}});
    return table;
}

void MachineSingleExplosion::scaleExplosion(const tessomar::TimelineCall& call) {
    // Begins at the 0.2 factor the sprite was created with, so there is no jump: a scale of 0.5
    // grows from 0.1 to 0.6.
    sprite_->setScale((0.2 + call.progress.value_or(1)) * scale_);
}

void MachineSingleExplosion::fadeExplosion(const tessomar::TimelineCall& call) {
    sprite_->setOpacity(1 - call.progress.value_or(1));
}

}  // namespace pb
