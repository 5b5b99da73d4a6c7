#include "sfx/FartClouds.h"

#include "App.h"
#include "sfx/EffectUtils.h"
#include "sfx/FartCloud.h"

namespace pb {

std::shared_ptr<FartClouds> FartClouds::create(const Options& o) {
    auto self = make<FartClouds>();
    self->speed_ = o.speed;
    self->group_ = platform::Group::create();
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    self->group_->rotation = o.rotation;
    platform::Group& parent = o.parent ? *o.parent : effects::layer(Layer::Level);
    if (o.insertAbove)
        parent.insert(self->group_);
    else
        parent.insert(0, self->group_);
    self->emitter_ = tessomar::ParticleEmitter::create({.name = "farts",
                                                        .loop = true,
                                                        .particles = {{"farts", {.rate = 5}}},
                                                        .group = self->group_.get()});
    self->becomeRogue();
    return self;
}

void FartClouds::enterFrame(const Frame& frame) {
    if (frame.paused || !farting_) return;
    const auto& skunk = app().config.game.skunk;
    time_ += frame.dt * speed_;
    if (time_ < skunk.cloudsDelay) return;
    timeSinceLastSpawn_ += frame.dt * speed_;
    while (timeSinceLastSpawn_ >= skunk.cloudsPeriod && skunk.cloudsPeriod > 0) {
        timeSinceLastSpawn_ -= skunk.cloudsPeriod;
        FartCloud::create();
    }
}

void FartClouds::stop() {
    if (!farting_ || !alive()) return;
    endPuffing();
    endAfter(3);
}

void FartClouds::endPuffing() {
    farting_ = false;
    if (emitter_ && emitter_->alive()) emitter_->destroy();
    emitter_.reset();
}

void FartClouds::onDestroy() {
    endPuffing();
    // The parent may have removed the group already.
    if (group_) group_->removeSelf();
    Effect::onDestroy();
}

}  // namespace pb
