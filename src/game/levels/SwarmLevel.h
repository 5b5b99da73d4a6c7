#pragma once

#include "game/levels/ArcadeLevel.h"

namespace pb {

// An arcade level whose animals come at random, one decision a spawn tick:
// at once when none is left to hit, soon when one is alone, else by chance
// at the level's spawn speed. Its start animals go out as play begins.
class SwarmLevel : public ArcadeLevel {
public:
    bool spawning = true;
    double spawnTime = 0;       // gathered towards the next tick
    double oneAnimalTimer = 0;  // grace before a new animal joins a lone one

    void startLevel() override;
    // The spawn tick.
    void updateLevel(const Frame& frame) override;

protected:
    void superSwarm(const ArcadeOptions& options);
    double oneAnimalTime() const;
    void spawn();
};

}  // namespace pb
