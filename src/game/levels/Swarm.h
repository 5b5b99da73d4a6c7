#pragma once

#include <memory>
#include <set>
#include <vector>

#include "game/levels/ChallengeLevel.h"

namespace pb {

class FartClouds;
class Lightning;
}  // namespace pb
namespace tessomar {
class Rectangle;
}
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

// The swarm in the handheld-LCD look, with a silent narrator.
class LcdHandheld : public Swarm {
public:
    static std::shared_ptr<LcdHandheld> create(const ChallengeOptions& options);

protected:
    void beforeStop() override;
};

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
    std::shared_ptr<tessomar::Rectangle> night;

protected:
    void beforeStart() override;
    void updateChallenge(const Frame& frame) override;
    void onDestroy() override;

private:
    std::vector<std::shared_ptr<Lightning>> lightnings_;
};

}  // namespace pb
