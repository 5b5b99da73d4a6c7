#pragma once

#include <memory>

#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

// A sprite that pulses twice (1 -> zoom -> 1 -> zoom -> 1 in 0.6 s, from 1 s
// into each period) once every period, from its own creation on. It follows
// the frame event, so it pulses on during a pause, and unseen while hidden.
// Each pulse sets the scale outright: a scale option holds until the first.
class ZoomingSprite : public tessomar::Sprite, public tessomar::Actionable {
public:
    struct Options {
        tessomar::Sprite::Options sprite;
        double zoom = 1.2;  // the peak scale
        double period = 3;  // seconds
    };

    static std::shared_ptr<ZoomingSprite> create(const Options& options);

    // Timeline actions.
    void grow(const tessomar::TimelineCall& call);
    void shrink(const tessomar::TimelineCall& call);

    double zoom = 1.2;

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::TimelinePlayer> timeline_;
};

}  // namespace pb
