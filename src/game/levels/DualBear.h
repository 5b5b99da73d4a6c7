#pragma once

#include <memory>

#include "game/levels/ArcadeChallenge.h"

namespace pb {

// The bear's level as a timed challenge (type "bear"): each wave drops one
// hive more than its list and the bears' health allow.
class DualBear : public BossChallenge<BearLevel> {
public:
    static std::shared_ptr<DualBear> create(const ChallengeLevel::ChallengeOptions& options);
};

}  // namespace pb
