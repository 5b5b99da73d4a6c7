#pragma once

#include <memory>
#include <optional>

#include "game/animals/Snake.h"

namespace pb {

// The snake of the follow challenge. It sits in the middle of the stage from
// the start (its group already in `deadBossGroup`) with its eyes swinging
// around its head; one finger held anywhere must keep its direction, seen
// from the snake's head, within 90 degrees of where the eyes look. Every
// second of following costs it a health, and the eyes turn faster as its
// health drops. Every other finger only gets a "big" hit: no touch is a miss.
//
// Driven by its challenge alone, which calls enterFrame while not paused and
// destroys it: its enterFrame is all its frame work (no clocks of the base,
// no auto-hit), and its body is not handed to the rogue-element tracker.
class SnakeFollow : public Snake {
public:
    static constexpr double kStartEyesRotation = -135;
    static constexpr double kSlowestTurn = 180, kFastestTurn = 360;  // degrees per second
    // Where it sits: its hit circles are centred at (157, 108).
    static constexpr tessomar::vec2 kPosition{160, 150};

    // Options: `health` (seconds of following it needs), `deadBossGroup`.
    static std::shared_ptr<SnakeFollow> create(const AnimalOptions& options);

    double eyesRotation = kStartEyesRotation;  // vec2 angle
    double rotationSpeed = kSlowestTurn;
    int direction = 1;
    double changeDirectionTimer = 0;
    std::optional<double> angle;  // the held finger's, seen from the head
    std::weak_ptr<Gesture> heldGesture;
    std::shared_ptr<tessomar::Sprite> check;

    // Whether the held finger follows the eyes now.
    bool following() const;

    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;
    void enterFrame(const Frame& frame) override;

protected:
    void gestureStarted(Gesture& gesture) override;

private:
    void drawChangeDirectionTimer();
    void takeAngle(const Gesture& gesture);
};

}  // namespace pb
