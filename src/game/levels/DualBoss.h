#pragma once

#include <memory>

#include "game/levels/ArcadeChallenge.h"

namespace pb {

// A boss level as a timed challenge (type "boss").
class DualBoss : public BossChallenge<BossLevel> {
public:
    static std::shared_ptr<DualBoss> create(const ChallengeLevel::ChallengeOptions& options);
};

}  // namespace pb
