#pragma once

#include <memory>
#include <set>

#include "game/levels/ChallengeLevel.h"

namespace pb {

// A challenge of a fixed number of animals that come one after another from
// its weighted table, faster and quicker as more are cleared. A kill or an
// escape clears one; start animals add to the count, a stream of porcupines
// runs beside it and never counts.
class Swarm : public ChallengeLevel {
public:
    static std::shared_ptr<Swarm> create(const ChallengeOptions& options);

    int remainingAnimals = 0;
    int animalCount = 0;  // stream animals brought so far
    double animalDelay = 1;
    double delayCounter = 0;

    const SwarmFields& swarm() const { return swarm_; }
    void animalHidden(const AnimalHidden& event) override;

protected:
    void superSwarm(const ChallengeOptions& options);
    void beforeStart() override;
    void beforeStop() override;
    void updateChallenge(const Frame& frame) override;
    void animalDead(const AnimalDead& event) override;

private:
    void clearOne();
    void setProgress(double progress);

    SwarmFields swarm_;
    std::set<std::uint64_t> streamPorcupines_;
};

}  // namespace pb
