#pragma once

#include <memory>

#include "game/levels/Swarm.h"

namespace pb {

// The swarm in the handheld-LCD look, with a silent narrator.
class LcdHandheld : public Swarm {
public:
    static std::shared_ptr<LcdHandheld> create(const ChallengeOptions& options);

protected:
    void beforeStop() override;
};

}  // namespace pb
