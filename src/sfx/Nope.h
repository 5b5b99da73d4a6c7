#pragma once

#include <memory>

#include "hud/WoodText.h"
#include "sfx/TimelineEffect.h"

namespace pb {

// The stuffed porcupine's "Nope!": the word spins in while it grows from
// nothing, stays a moment and goes at 1 s, on the frame event. The spin sets
// its turn outright, so it always comes to rest at -15 degrees, however the
// porcupine stood.
class Nope : public TimelineEffect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        double rotation = 0;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<Nope> create(const Options& options);

    void showNope(const tessomar::TimelineCall& call);
    platform::Group& spinner() { return *group_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<platform::Group> group_;  // at the place; spins and grows
    std::shared_ptr<WoodText> text_;
};

}  // namespace pb
