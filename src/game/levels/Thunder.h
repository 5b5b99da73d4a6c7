#pragma once

#include <memory>
#include <vector>

#include "game/levels/Swarm.h"

namespace tessomar {
class Rectangle;
}

namespace pb {

class Lightning;

// The swarm in the dark, lit by the stage's three lightnings on a fixed cycle.
class Thunder : public Swarm {
public:
    static constexpr double kNightTime = 0.5;
    static constexpr double kIntervals[] = {1,    2,   0.25, 0.75, 1,   0.5,  2,   0.25,
                                            0.75, 0.5, 1,    0.5,  1.5, 0.75, 0.25};
    static std::shared_ptr<Thunder> create(const ChallengeOptions& options);

    int interval = 0;  // index of the running interval
    double strikeTimer = 0;
    double nightTimer = kNightTime;
    tessomar::Slot<tessomar::Rectangle> night;

protected:
    void beforeStart() override;
    void updateChallenge(const Frame& frame) override;

private:
    std::vector<std::shared_ptr<Lightning>> lightnings_;
};

}  // namespace pb
