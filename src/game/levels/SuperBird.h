#pragma once

#include <memory>

#include "game/levels/ChallengeLevel.h"

namespace pb {

class AnimalInterface;

// A stream of random animals that ends when one tough bird, the last animal
// placed at the start, is killed; the other kills change nothing.
class SuperBird : public ChallengeLevel {
public:
    static std::shared_ptr<SuperBird> create(const ChallengeOptions& options);

    double animalDelay = 1;
    double delayCounter = 1;
    std::shared_ptr<AnimalInterface> superBird;

protected:
    void beforeStart() override;
    void updateChallenge(const Frame& frame) override;
    void animalDead(const AnimalDead& event) override;

private:
    SuperBirdFields bird_;
};

}  // namespace pb
