/*
 * Keeps two looping tear emitters on the blood layer, created idle and owned by the effect. The
 * owner calls update to place them on the head; start and stop only switch them.
 */
#include "sfx/ArmadilloTears.h"

#include "sfx/EffectUtils.h"

namespace pb {

std::shared_ptr<ArmadilloTears> ArmadilloTears::create(const Options& o) {
    auto self = make<ArmadilloTears>();
    self->offset_ = o.offset;
    for (auto& e : self->emitters_)
        e = self->own(
            tessomar::ParticleEmitter::create({.name = "armadilloTears",
                                               .loop = true,
                                               .particles = {{"armadilloTears", {.rate = 20}}},
                                               .group = &effects::layer(Layer::Blood),
                                               .autoStart = false}));
    return self;
}

void ArmadilloTears::update(const Pose& pose) {
    if (!alive()) return;
    for (std::size_t i = 0; i < 2; ++i) {
        // The offset is added before rotating, so it turns with the head.
        emitters_[i]->setPosition(pose.position + (kEyes[i] + offset_).rotate(pose.rotation));
        // The streams follow half the head's turn: at rotation 20 they point to -35 and 55.
        emitters_[i]->setRotation(pose.rotation * 0.5 + (i == 0 ? -45 : 45));
    }
}

void ArmadilloTears::start() {
    if (running_ || !alive()) return;
    running_ = true;
    for (auto& e : emitters_) e->start();
}

void ArmadilloTears::stop() {
    if (!running_ || !alive()) return;
    running_ = false;
    for (auto& e : emitters_) e->stop();
}

}  // namespace pb
