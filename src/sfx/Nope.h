#pragma once

#include <memory>

#include "hud/WoodText.h"
#include "sfx/TimelineEffect.h"

namespace pb {

// The stuffed porcupine's "Nope!": the word spins in while it grows from
// nothing, stays a moment and goes at 1 s, on the frame event.
class Nope : public TimelineEffect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        double rotation = 0;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<Nope> create(const Options& options);

    void showNope(const tessomar::TimelineCall& call);
    platform::Group& spinner() { return *spinner_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<platform::Group> group_;    // at the place, turned by the rotation
    std::shared_ptr<platform::Group> spinner_;  // spins and grows inside it
    std::shared_ptr<WoodText> text_;
};

}  // namespace pb
