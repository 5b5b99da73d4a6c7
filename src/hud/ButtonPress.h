#pragma once

#include <memory>

#include "tessomar/TimelinePlayer.h"

namespace pb {

// The press every button plays: in to 85 % over 0.1 s ("pressIn"), back out
// by 0.15 s ("pressOut"), then the action ("pressEnd").
struct ButtonPress {
    static std::shared_ptr<const tessomar::Timeline> timeline() {
        static const auto press = tessomar::makeTimeline({
            {.action = "pressIn", .from = 0, .to = 0.1},
            {.action = "pressOut", .from = 0.1, .to = 0.15},
            {.action = "pressEnd", .at = 0.15},
        });
        return press;
    }
    // The scale factor at a progress of the way in, and of the way out.
    static double in(const tessomar::TimelineCall& call) {
        return 1 - 0.15 * call.progress.value_or(1);
    }
    static double out(const tessomar::TimelineCall& call) {
        return 1 - 0.15 * (1 - call.progress.value_or(1));
    }
};

}  // namespace pb
