#pragma once

#include <memory>

#include "sfx/TimelineEffect.h"
#include "tessomar/Sprite.h"

namespace pb {

// The short star where a hammer or a bullet strikes: it shrinks from twice its
// size in 0.05 s and is gone at 0.15 s, on the frame event.
class Impact : public TimelineEffect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        // None: on top of everything.
        platform::Group* group = nullptr;
        double scale = 1;
    };
    // It ends by itself; the handle goes stale then.
    static std::weak_ptr<Impact> create(const Options& options);

    void scaleImpact(const tessomar::TimelineCall& call);
    tessomar::Sprite& sprite() { return *sprite_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
    double scale_ = 1;
};

}  // namespace pb
