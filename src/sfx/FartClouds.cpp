/*
 * Puts an emitter in a group of its own and turns frame time into stink clouds through an
 * accumulator. It farts from creation until stop() clears farting_, after which a timer destroys
 * it.
 */
#include "sfx/FartClouds.h"

#include "App.h"
#include "config/Game.h"
#include "config/Particles.h"
#include "sfx/EffectUtils.h"
#include "sfx/FartCloud.h"

namespace pb {

std::shared_ptr<FartClouds> FartClouds::create(const Options& o) {
    auto self = make<FartClouds>();
    self->speed_ = o.speed;
    self->onCloud_ = o.onCloud;
    self->group_ = platform::Group::create();
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    self->group_->rotation = o.rotation;
    platform::Group& parent = o.parent ? *o.parent : effects::layer(Layer::Level);
    // Removed at the end unless its parent has removed it already.
    if (o.insertAbove)
        parent.insert(self->own(self->group_));
    else
        parent.insert(0, self->own(self->group_));
    self->emitter_ =
        self->own(tessomar::ParticleEmitter::create({.name = "farts",
                                                     .loop = true,
                                                     .particles = {{"farts", {.rate = 5}}},
                                                     .group = self->group_.get()}));
    self->becomeRogue();
    return self;
}

void FartClouds::enterFrame(const Frame& frame) {
    if (frame.paused || !farting_) return;
    const auto& skunk = app().config.game.skunk;
    time_ += frame.dt * speed_;
    // The spawn accumulator stands still during the delay, so the first cloud comes about one
    // period after it.
    if (time_ < skunk.cloudsDelay) return;
    timeSinceLastSpawn_ += frame.dt * speed_;
    // A long frame can owe several clouds: with a period of 0.5, an accumulated 1.2 makes two and
    // keeps 0.2. A period of zero would loop forever without the second test.
    while (timeSinceLastSpawn_ >= skunk.cloudsPeriod && skunk.cloudsPeriod > 0) {
        timeSinceLastSpawn_ -= skunk.cloudsPeriod;
        const auto cloud = FartCloud::create().lock();
        // At the cap the handle is empty: that cloud is dropped, not postponed.
        if (cloud && onCloud_) onCloud_(cloud);
    }
}

void FartClouds::stop() {
    if (!farting_ || !alive()) return;
    farting_ = false;
    emitter_->destroy();
    endAfter(3);
}

}  // namespace pb
