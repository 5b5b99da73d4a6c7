#pragma once

#include <memory>

#include "game/levels/Swarm.h"

namespace pb {

class FartClouds;

// The swarm under fart clouds.
class SkunkFart : public Swarm {
public:
    static std::shared_ptr<SkunkFart> create(const ChallengeOptions& options);
    tessomar::Slot<FartClouds> clouds;

protected:
    void beforeStart() override;
    void beforeStop() override;
    // By hand: the clouds go before the level stops, so they are not stopped first.
    void onDestroy() override;
};

}  // namespace pb
