#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"
#include "tutorials/Tutorial.h"

namespace pb {

// Builds a lesson's timeline beat by beat, in list order.
class LessonBeats {
public:
    // Where the hand waits between strikes.
    static constexpr tessomar::vec2 kPark{180, 140};

    LessonBeats& at(double t, std::string action, nlohmann::json parameters = {}) {
        entries_.push_back(
            {.action = std::move(action), .at = t, .parameters = std::move(parameters)});
        return *this;
    }
    LessonBeats& span(double from, double to, std::string action, nlohmann::json parameters = {}) {
        entries_.push_back({.action = std::move(action),
                            .from = from,
                            .to = to,
                            .parameters = std::move(parameters)});
        return *this;
    }
    // `reset` and the hand parked, at 0.
    LessonBeats& opening(const tessomar::vec2& park = kPark) {
        at(0, "reset");
        return place(0, park);
    }
    // The hand put somewhere in one step.
    LessonBeats& place(double t, const tessomar::vec2& where, const char* which = "right") {
        return at(t, "moveHand", {{"which", which}, {"destination", point(where)}});
    }
    LessonBeats& move(double from, double to, const tessomar::vec2& source,
                      const tessomar::vec2& destination, const char* which = "right") {
        return span(
            from, to, "moveHand",
            {{"which", which}, {"source", point(source)}, {"destination", point(destination)}});
    }
    // The check mark and the avatar's verdict over 0.2 s.
    LessonBeats& success(double from, double length = 0.2) {
        return span(from, from + length, "showSuccess");
    }
    // Hand, check mark and (unless `animal` is false) puppet fade over 0.2 s.
    LessonBeats& fadeOut(double from, bool animal = true) {
        span(from, from + 0.2, "hideHand");
        span(from, from + 0.2, "hideCheck");
        if (animal) span(from, from + 0.2, "fadeAnimal");
        return *this;
    }

    tessomar::Timeline take() { return std::move(entries_); }

private:
    tessomar::Timeline entries_;
};

}  // namespace pb
