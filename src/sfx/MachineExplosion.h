#pragma once

#include <functional>
#include <memory>

#include "sfx/Effect.h"
#include "tessomar/Rectangle.h"

namespace pb {

// The end of the machine level: a red wash that pulses over the screen and
// 19 blasts 0.35 s apart, each well away from the one before, then the
// callback and its own end. It stands still while the game is paused.
class MachineExplosion : public Effect {
public:
    static constexpr double kInterval = 0.35;  // seconds between ticks
    static constexpr int kTicks = 20;          // the last one ends it
    static constexpr double kMinDistance = 75;

    struct Options {
        std::function<void()> onExplosionEnd;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<MachineExplosion> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const Frame& frame) override;

    int count() const { return count_; }
    tessomar::vec2 lastPosition() const { return lastPosition_; }
    tessomar::Rectangle& wash() { return *wash_; }

private:
    tessomar::vec2 nextPlace() const;

    std::function<void()> onExplosionEnd_;
    double timer_ = 0;
    int count_ = 0;
    tessomar::vec2 lastPosition_{0, 0};
    std::shared_ptr<tessomar::Rectangle> wash_;
};

}  // namespace pb
