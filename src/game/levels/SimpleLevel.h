#pragma once

#include <memory>

#include "game/levels/SwarmLevel.h"

namespace pb {

// The timed level of the arcade run (definition type "arcade"): animals spawn
// for its time while their show and spawn speeds ramp up; once the time is up
// the waiting ones are dropped, harmless leftovers sent away, and the level
// finishes a second after the field is clear.
class SimpleLevel : public SwarmLevel {
public:
    using Options = ArcadeOptions;
    // Bounds of a ramp.
    struct Bounds {
        double min = 1;
        double max = 1;
    };

    static constexpr double kSlowRamp = 0.9;  // before accelerationTime
    static constexpr double kFastRamp = 1.1;  // from then on: 10 % past max
    static constexpr double kEndDelay = 1;    // seconds of clear field before the end

    static std::shared_ptr<SimpleLevel> create(const Options& options);

    double maxtime = 0;
    double accelerationTime = 0;
    Bounds animalSpeedDefinition, spawnSpeedDefinition;
    double endTimer = 0;
    bool forceHidePorcupines = false;
    bool lastLevel = false;

    void updateLevel(const Frame& frame) override;
};

}  // namespace pb
