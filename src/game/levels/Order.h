#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/levels/ChallengeLevel.h"

namespace pb {

class Wolf;

// A stream of covered wolves of which one at a time is open: the first comes
// uncovered, every later one covered, and each kill uncovers one of those on
// the stage. None leaves and none changes its cover by itself.
class Order : public ChallengeLevel {
public:
    static std::shared_ptr<Order> create(const ChallengeOptions& options);

    int remainingAnimals = 0;
    int animalCount = 0;  // wolves brought
    double animalDelay = 1;
    double delayCounter = 0;
    std::map<std::uint64_t, std::shared_ptr<Wolf>> animals;  // brought and not dead
    bool uncoverNext = false;  // a kill found no wolf on the stage to uncover

protected:
    void updateChallenge(const Frame& frame) override;
    void animalDead(const AnimalDead& event) override;

private:
    bool uncoverOne();

    OrderFields order_;
};

}  // namespace pb
