#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/Config.h"
#include "config/Game.h"

namespace pb {

// A result to rate: a score (0 counts as a score), else a time in seconds.
struct MedalRequest {
    std::optional<double> score;
    std::optional<double> time;
    MedalTable medals;
};

// A slice across an object: the gesture's points on the screen (the first is
// the touch-down point), the object's centre and its rotation in degrees.
struct SliceRequest {
    std::vector<Vec2> points;
    Vec2 center;
    double rotation = 0;
};

// The game's own small rules that animals, items, effects and result windows share.
class GameUtils {
public:
    explicit GameUtils(const Config& config) : config_(config) {}

    // Stereo pan of a sound at that screen position: -1 at the left edge, 0 in
    // the middle, +1 at the right edge; beyond them off screen.
    double computePan(Vec2 position) const;
    // 3 gold, 2 silver, 1 bronze, 0 none.
    static int awardMedal(const MedalRequest& request);
    // "bronze", "silver", "gold"; nothing for any other number.
    static std::optional<std::string> getMedalName(int medal);
    // Where the slice cuts the object, relative to its centre, in the object's own frame.
    Vec2 computeSliceOffset(const SliceRequest& request) const;

private:
    const Config& config_;
};

}  // namespace pb
