#pragma once

#include <memory>

#include "config/Challenges.h"
#include "game/levels/BossLevel.h"
#include "game/levels/ChallengeLevel.h"
#include "tessomar/EventBus.h"

namespace pb {

// A boss level as a timed challenge (types "boss" and "bear"): the
// challenge's lesson instead of the level's intro, its music looping, the
// HUD's clock and the bosses still alive; the bosses die without their
// finishing flight.
class DualBoss : public BossLevel {
public:
    static std::shared_ptr<DualBoss> create(const ChallengeLevel::ChallengeOptions& options);

    ChallengeDefinition challenge;

    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    void updateLevel(const Frame& frame) override;
    int livingBosses() const;

private:
    LevelFields levelFields_;
    tessomar::Subscription deaths_;
};

}  // namespace pb
