#pragma once

#include <memory>

#include "game/machine/MachineControl.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/aabb.h"

namespace pb {

// A valve turned around its centre; done once, while active, it has turned
// `turns` whole turns in its direction (turning against it counts back). The
// picture turns at most 20 degrees a frame; the count takes every degree.
class Valve : public DragControl {
public:
    static constexpr double kMaxPictureTurn = 20;
    static constexpr double kUsefulTurn = 90;  // less, while active, is a gesture that hit nothing

    static std::shared_ptr<Valve> create(const Options& options);

    int targetDirection = 1;  // +1 clockwise
    double target = 0;        // degrees
    double current = 0;       // degrees turned in the direction
    double gestureTurn = 0;   // turning of the gesture it follows
    double lastAngle = 0;

    void deactivate() override;
    const tessomar::aabb& hitBox() const { return hitBox_; }
    tessomar::Sprite& wheel() { return *main_; }
    bool soundPlaying() const { return loop_ && loop_->alive() && loop_->isPlaying(); }

protected:
    tessomar::vec2 center() const override;
    bool holds(const tessomar::vec2& point) const override { return hitBox_.containsPoint(point); }
    void claimed(Gesture& gesture) override;
    void dragged(Gesture& gesture) override;
    bool released(Gesture& gesture) override;
    // Not a release: the loop fades out, and the hit box's debug drawing is no object.
    void onDestroy() override;

private:
    void stopSound();

    std::shared_ptr<tessomar::Sprite> shadow_, main_, reflect_;
    std::shared_ptr<tessomar::Sound> loop_;
    tessomar::aabb hitBox_;
};

}  // namespace pb
