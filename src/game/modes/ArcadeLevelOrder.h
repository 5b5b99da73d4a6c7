#pragma once

#include <optional>
#include <vector>

#include "config/DataFile.h"

namespace pb {

// The order of an arcade run's levels: one after another to the last (an
// easy run skips the list's last level); with the oob badge the chain
// 4, 8, 12, 15, 16; with the warp badge only the last level.
class ArcadeLevelOrder {
public:
    static constexpr int kOobChain[] = {4, 8, 12, 15, 16};
    static constexpr int kOobFirst = 4;

    // The levels of a run of that difficulty on a list of that length.
    static int maxLevelsOf(Difficulty difficulty, int listSize);
    // The level a run starts with.
    static int firstLevel(int requested, int maxLevels, bool oob, bool warp);
    // The level after `level`; none after the last.
    static std::optional<int> nextLevel(int level, int maxLevels, bool oob);
    // Every level a run plays from its first, in order.
    static std::vector<int> levelSequence(int requested, int maxLevels, bool oob, bool warp);
};

}  // namespace pb
