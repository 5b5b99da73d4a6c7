#pragma once

#include <memory>
#include <string>

#include "game/stats/StatsSaver.h"

namespace pb {

struct AnimalDead;
struct Mistake;

// The statistics of one speedrun: when the normal and the shiny look were
// reached, when each wave was queued, kills and mistakes; reported as
// "speedrunCompleted" when the run is won.
class SpeedrunStats : public StatsSaver {
public:
    static std::shared_ptr<SpeedrunStats> create();

    bool normalReached = false;
    bool shinyReached = false;

    // The look of the run changed ("normal", "shiny") at that time; the first
    // time of each counts.
    void setStyle(const std::string& style, double time);
    void sendWave(int wave, double time);
    void send(double time);

    void animalDead(const AnimalDead& event);
    void mistake(const Mistake& event);
};

}  // namespace pb
