#include "game/levels/DualBoss.h"

namespace pb {

std::shared_ptr<DualBoss> DualBoss::create(const ChallengeLevel::ChallengeOptions& o) {
    auto self = make<DualBoss>();
    // The arcade's defaults: boss health, minions and speed kills as defined.
    self->superChallenge(o, {});
    return self;
}

}  // namespace pb
