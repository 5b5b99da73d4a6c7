#pragma once

#include <memory>

#include "game/levels/ChallengeLevel.h"

namespace pb {

// A challenge of fixed waves of placed animals: each wave comes once the
// last animal of the one before has died. Only kills count, so the
// definitions keep their animals on the stage (`doNotHide`).
class Waves : public ChallengeLevel {
public:
    static std::shared_ptr<Waves> create(const ChallengeOptions& options);

    int remainingAnimals = 0;
    int waveId = 0;
    int waveAnimalCount = 0;

    void sendWave(int n);

protected:
    void beforeStart() override;
    void animalDead(const AnimalDead& event) override;

private:
    WavesFields waves_;
};

}  // namespace pb
