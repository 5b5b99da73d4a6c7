#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "sfx/TimelineEffect.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"

namespace pb {

// A dead skunk hanged: a rope shoots up from its neck, the body swings in a
// damped sway, drops a little, its eyes burst and bleed, and rope and body
// are pulled up off the screen. It stands still while the game is paused.
class RopeHanging : public TimelineEffect {
public:
    static constexpr double kDuration = 3.2;

    struct Options {
        // The skunk's own sprite, handed over; none: a new dead skunk.
        std::shared_ptr<tessomar::Sprite> sprite;
        tessomar::vec2 position{0, 0};
        double rotation = 0;
        double scale = 1;
        tessomar::Colour color{255, 255, 255, 255};
        platform::Group* parentGroup = nullptr;  // default: the layer `deadAnimals`
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<RopeHanging> create(const Options& options);

    // Timeline actions.
    void spawnRope(const tessomar::TimelineCall& call);
    void balance(const tessomar::TimelineCall& call);
    void down(const tessomar::TimelineCall& call);
    void explode(const tessomar::TimelineCall& call);
    void up(const tessomar::TimelineCall& call);

    tessomar::Sprite& rope() { return *rope_; }
    tessomar::Sprite& skunk() { return *skunk_; }
    // Where the rope is tied: the skunk's position and the hanging offset.
    tessomar::vec2 hangingPoint() const { return point_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    void placeBoth(double dropped);

    tessomar::vec2 point_;
    double rotation_ = 0;
    double ropeHeight_ = 0;
    std::shared_ptr<tessomar::Sprite> rope_, skunk_;
};

}  // namespace pb
