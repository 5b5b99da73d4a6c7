#pragma once

#include <memory>

#include "game/levels/ChallengeLevel.h"

namespace pb {

class SnakeFollow;

// The follow-snake challenge: a finger held so as to follow the snake's eyes
// wears its health down; no gesture is ever a miss. The clock stops at the
// snake's death and the challenge ends 2 s later. (The animal of the same
// name keeps that name; this is its challenge.)
class SnakeFollowChallenge : public ChallengeLevel {
public:
    static constexpr double kEndDelayMs = 2000;

    static std::shared_ptr<SnakeFollowChallenge> create(const ChallengeOptions& options);

    // Owned first: it goes before the level stops, so its end is not its death.
    tessomar::Slot<SnakeFollow> snake;

    void startLevel() override;

protected:
    void updateChallenge(const Frame& frame) override;
    void animalDead(const AnimalDead& event) override;
};

}  // namespace pb
