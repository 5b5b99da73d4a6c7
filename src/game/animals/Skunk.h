#pragma once

#include <memory>

#include "game/animals/CircleAnimal.h"

namespace pb {

class FartClouds;

// The circle animal that needs three quarters of a circle per health. While
// it sits idle and untouched it farts, and its clouds spread over the screen;
// a circle drawn around it stops that. It dies hanged: a rope takes its body.
//
// Options: `fartPower` (how fast its clouds come; the presets give 0.75),
// `doNotFart`.
class Skunk : public CircleAnimal {
public:
    static std::shared_ptr<Skunk> create(const AnimalOptions& options);

    double fartPower = 1;
    bool doNotFart = false;
    bool farting = false;
    std::shared_ptr<FartClouds> clouds;

    void enterFrame(const Frame& frame) override;
    void die(const AnimalDieOptions& options = {}) override;
    void tessomarSprite(const tessomar::DisplayEvent& event) override;
    void stopFarting();
    // The turn it hangs at: at least 15 degrees off upright.
    static double hangingRotation(double rotation);

protected:
    void init(const AnimalOptions& options);
    // Not a release: its clouds are stopped, and drift on without it.
    void onDestroy() override;
    void onHit(const tessomar::vec2& direction) override;
    void onCompleteCircle() override;
};

}  // namespace pb
