/*
 * Sets `hive.extra` to 1 in otherwise default run modifiers and passes them to `superChallenge`.
 */
#include "game/levels/DualBear.h"

namespace pb {

std::shared_ptr<DualBear> DualBear::create(const ChallengeLevel::ChallengeOptions& o) {
    auto self = make<DualBear>();
    RunModifiers modifiers;
    modifiers.hive.extra = 1;
    self->superChallenge(o, modifiers);
    return self;
}

}  // namespace pb
