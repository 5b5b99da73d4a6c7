#pragma once

#include <memory>

#include "game/levels/Swarm.h"

namespace pb {

class FartClouds;

// The swarm under fart clouds.
class SkunkFart : public Swarm {
public:
    static std::shared_ptr<SkunkFart> create(const ChallengeOptions& options);
    // Owned first: they go before the level stops, so they are not stopped first.
    tessomar::Slot<FartClouds> clouds;

protected:
    void beforeStart() override;
    void beforeStop() override;
};

}  // namespace pb
