#pragma once

#include <memory>

#include "game/animals/Tortoise.h"

namespace tessomar {
class Sound;
}

namespace pb {

class Thermometer;

// The armadillo as a hold boss: a held finger hurts it from the first frame,
// but it only dies when the finger lets go (or slides off) with its health
// spent. One hold that lasts too long overheats it: it laughs, gets back the
// health that hold took and leaves. The thermometer in the HUD shows the heat.
class ArmadilloOverheatVersion : public Tortoise {
public:
    static std::shared_ptr<ArmadilloOverheatVersion> create(const AnimalOptions& options);

    double overheatCounter = 0;  // seconds of the current hold, up to the overheat
    double hitTime = 0;          // seconds of damage in this showing
    double saveHp = 0;           // the health when this hold began
    double laughTimer = 0;
    std::shared_ptr<tessomar::Sound> laughSound;
    std::shared_ptr<Thermometer> thermometer;

    void show(const AnimalShowOptions& options) override;
    void hide(bool force = false) override;
    void stopHit() override;
    void gestureEnded(Gesture& gesture) override;
    void enterFrame(const Frame& frame) override;
    void onBossHidden() override { stopLaugh(); }
    void autoHit() override {}
    void tessomarSprite(const tessomar::DisplayEvent& event) override;
    void overheat(double seconds);
    void stopLaugh();

protected:
    void init(const AnimalOptions& options);
    // Not a release: its laugh is cut short.
    void onDestroy() override;
    void startHit() override;
    void takeDamage(double seconds) override;

private:
    void startLaughing();
};

}  // namespace pb
