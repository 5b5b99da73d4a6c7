#pragma once

#include <array>
#include <memory>

#include "game/machine/MachineControl.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/circle.h"

namespace pb {

struct GamePause;

// A tuning dial: turning it moves the needle across nine stations, 120
// degrees a station; the clear signal grows over the noise as the needle
// nears the target, and holding it on the station for half a second while
// active completes. The dial is never switched off: it can still be turned.
class Radio : public DragControl {
public:
    static constexpr int kStations = 9;
    static constexpr double kDegreesPerStation = 120;
    static constexpr double kHandleRadius = 10;
    static constexpr tessomar::vec2 kHandleCenter{-30, -59};
    static constexpr std::array<double, kStations> kStationY = {-71,    -67, -63.25, -59.5, -55.5,
                                                                -51.75, -48, -44,    -40.25};
    static constexpr double kStationX = 5.5;

    static std::shared_ptr<Radio> create(const Options& options);

    int target = 0;
    double current = 1;           // the needle's station, 1 to 9
    double handlePosition = -60;  // degrees, clockwise on the screen
    bool valid = false;           // on the station
    double validTime = 0;
    double lastAngle = 0;

    void activate() override;
    void enterFrame(const MachineFrame& frame) override;
    // 1 on the station, falling by 1/9 a station away.
    double closeness() const;
    double noiseVolume() const;
    double clearVolume() const;

    tessomar::Sprite& cursor() { return *cursor_; }
    tessomar::Sprite& targetZone() { return *target_; }
    tessomar::Sprite& handle() { return *handle_; }
    const tessomar::circle& hitCircle() const { return hitCircle_; }

protected:
    tessomar::vec2 center() const override { return hitCircle_.center; }
    bool holds(const tessomar::vec2& point) const override {
        return hitCircle_.containsPoint(point);
    }
    void claimed(Gesture& gesture) override;
    void dragged(Gesture& gesture) override;
    bool released(Gesture& gesture) override;
    // Not a release: the hit shape's debug drawing is no object.
    void onDestroy() override;

private:
    void gamePause(const GamePause& event);
    void placeNeedle();
    void mixSounds();
    void stopSounds();

    InstructionRecord record_;
    std::shared_ptr<tessomar::Sprite> background_, handle_, target_, cursor_, foreground_;
    std::shared_ptr<tessomar::Sound> noise_, clear_;
    tessomar::circle hitCircle_;
    double deadZone_ = 0;
};

}  // namespace pb
