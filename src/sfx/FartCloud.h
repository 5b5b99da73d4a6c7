#pragma once

#include <memory>

#include "sfx/TimelineEffect.h"
#include "tessomar/Sprite.h"

namespace pb {

// One stink cloud anywhere on the screen: it fades in, drifts up a little
// while it rocks, and fades out after 4.5 s of unpaused time. At most 32 live
// at once.
class FartCloud : public TimelineEffect {
public:
    static constexpr int kMaxClouds = 32;

    // Nothing while the screen already holds the most clouds.
    static std::weak_ptr<FartCloud> create();
    static int alive();

    void fadeIn(const tessomar::TimelineCall& call);
    void idle(const tessomar::TimelineCall& call);
    void fadeOut(const tessomar::TimelineCall& call);
    tessomar::Sprite& sprite() { return *sprite_; }
    tessomar::vec2 basePosition() const { return basePosition_; }

protected:
    const tessomar::ActionTable& actions() const override;
    // Leaves the count of clouds on the screen.
    void onDestroy() override;

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
    tessomar::vec2 basePosition_;
    tessomar::vec2 cloudVelocity_;
    double baseRotation_ = 0;
    bool counted_ = false;
};

}  // namespace pb
