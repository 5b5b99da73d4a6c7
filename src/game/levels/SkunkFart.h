#pragma once

#include <memory>

#include "game/levels/Swarm.h"

namespace pb {

class FartClouds;

// The swarm under fart clouds.
class SkunkFart : public Swarm {
public:
    static std::shared_ptr<SkunkFart> create(const ChallengeOptions& options);
    std::shared_ptr<FartClouds> clouds;

protected:
    void beforeStart() override;
    void beforeStop() override;
    void onDestroy() override;
};

}  // namespace pb
