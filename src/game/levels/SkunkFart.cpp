/*
 * Runs the ordinary swarm with fart clouds, which are created just before it starts and stopped
 * just before it does.
 */
#include "game/levels/SkunkFart.h"

#include "App.h"
#include "sfx/FartClouds.h"

namespace pb {

std::shared_ptr<SkunkFart> SkunkFart::create(const ChallengeOptions& options) {
    auto self = make<SkunkFart>();
    self->superSwarm(options);
    return self;
}

void SkunkFart::beforeStart() {
    ownFirst(clouds, FartClouds::create({.position = {90, 210},
                                         .rotation = 30,
                                         .parent = &app().groups[Layer::Level],
                                         .insertAbove = true,
                                         .speed = 0.5}));
    Swarm::beforeStart();
}

void SkunkFart::beforeStop() {
    // The slot may be empty or its clouds already gone by the time the level stops.
    if (clouds && clouds->alive()) clouds->stop();
    Swarm::beforeStop();
}

}  // namespace pb
