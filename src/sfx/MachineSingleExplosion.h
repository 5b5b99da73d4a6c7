#pragma once

#include <memory>

#include "sfx/TimelineEffect.h"
#include "tessomar/Sprite.h"

namespace pb {

// One blast of the machine's end: a fireball that swells and fades, flying
// machine parts and a bang, big or small by its size. It stands still while
// the game is paused.
class MachineSingleExplosion : public TimelineEffect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        double scale = 1;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<MachineSingleExplosion> create(const Options& options);

    void scaleExplosion(const tessomar::TimelineCall& call);
    void fadeExplosion(const tessomar::TimelineCall& call);
    tessomar::Sprite& sprite() { return *sprite_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
    double scale_ = 1;
};

}  // namespace pb
