#pragma once

#include <memory>

#include "game/levels/ArcadeChallenge.h"

namespace pb {

// The machine level as a timed challenge (type "machine"): its "challenge"
// tuning and no scorer. The clock stops the moment the last instruction of a
// wave is done and starts again with the next wave, so the steam and the
// explosion never count.
class MachineChallenge : public ArcadeChallenge<MachineLevel> {
public:
    static std::shared_ptr<MachineChallenge> create(
        const ChallengeLevel::ChallengeOptions& options);

    void stopLevel(LevelStatus status) override;
    void onWaveFinished() override;
    void onPanicFinished() override;
};

}  // namespace pb
