#pragma once

#include <memory>
#include <optional>

#include "game/animals/Rabbit.h"

namespace pb {

// A rabbit that wears an arrow: only a slice along the arrow hurts it. A slice
// the other way is countered: it plays its counter animation and the slice is
// reported as a missed gesture that costs no health ("gestureMissed"
// {noDamage true}); with `hideOnCounter` it then slides away.
//
// Options: `movingArrowSpeed` (a Range of degrees a second, drawn once with a
// random sign: the arrow keeps turning); `superRaccoon` (it takes several
// slices, each along a newly drawn direction, and shows a skull while it
// recovers from one). No team member and no decapitation for raccoons.
class Raccoon : public Rabbit {
public:
    static constexpr ClaimPriority kSwipePriority = ClaimPriority::swipe("raccoon", 4);
    // A slice against the arrow: a mistake claim.
    static constexpr ClaimPriority kMissedSwipePriority =
        ClaimPriority::mistakeSwipe("missedRaccoon", 3);

    static std::shared_ptr<Raccoon> create(const AnimalOptions& options);

    // The way a slice must go, in degrees in its own frame (0 along +x, 90 down).
    double direction = 0;
    std::optional<double> movingArrowSpeed;
    bool hideOnCounter = false;
    bool superRaccoon = false;
    // The verdict of its latest claim: the slice followed the arrow.
    bool validSwipe = false;
    std::shared_ptr<tessomar::Sprite> arrow;
    std::shared_ptr<tessomar::Sprite> skull;

    using Rabbit::hit;
    void hit(Gesture& gesture) override;
    // The counter; also the gesture's call when it picks the raccoon's potential mistake.
    void mistakeHit(Gesture& gesture) override;
    bool takesMistakes() const override { return true; }
    void autoHit() override;
    void enterFrame(const Frame& frame) override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;

    // Whether a stroke of that screen angle follows the arrow.
    bool followsArrow(double strokeAngle) const;

protected:
    void swipeDetected(const SwipeDetected& event) override;

private:
    void pointArrow();
};

}  // namespace pb
