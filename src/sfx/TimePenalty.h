#pragma once

#include <memory>

#include "hud/WoodText.h"
#include "sfx/Effect.h"

namespace pb {

// The floating label of a time change in a timed challenge: "+2" in red for
// a penalty, a green number otherwise, drifting down and fading in 2 s.
class TimePenalty : public Effect {
public:
    struct Options {
        double time = 0;  // seconds
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<TimePenalty> create(const Options& options);

    // "+2" for a penalty of 2 s, "-1" for a second won.
    static std::string label(double time);
    WoodText& text() { return *text_; }

private:
    std::shared_ptr<WoodText> text_;
};

}  // namespace pb
