/*
 * Creates a swarm with the LCD flag set and the narrator muted until the level stops.
 */
#include "game/levels/LcdHandheld.h"

#include "game/Environment.h"
#include "game/items/AmbientItems.h"
#include "sfx/Narrator.h"

namespace pb {

std::shared_ptr<LcdHandheld> LcdHandheld::create(const ChallengeOptions& options) {
    auto self = make<LcdHandheld>();
    // The flag and the mute precede `superSwarm`, so its set-up already runs under both.
    self->lcdHandheld = true;
    Narrator::mute();
    self->superSwarm(options);
    if (self->environment)
        if (const auto snow = self->environment->find<EmitterItem>("snow")) snow->stop();
    return self;
}

void LcdHandheld::beforeStop() {
    Narrator::unmute();
    Swarm::beforeStop();
}

}  // namespace pb
