/*
 * Stateless arithmetic on level ids: firstLevel picks the entry point, nextLevel steps from it,
 * and levelSequence repeats that step until none is left.
 */
#include "game/modes/ArcadeLevelOrder.h"

#include <algorithm>

#include "config/Levels.h"

namespace pb {

int ArcadeLevelOrder::maxLevelsOf(Difficulty difficulty, int listSize) {
    return levelsPlayed(difficulty, listSize);
}

int ArcadeLevelOrder::firstLevel(int requested, int maxLevels, bool oob, bool warp) {
    if (warp) return maxLevels;
    if (oob) return std::min(kOobFirst, maxLevels);
    // The inner max keeps the upper bound at 1 for an empty list, since std::clamp is undefined
    // with crossed bounds.
    return std::clamp(requested, 1, std::max(1, maxLevels));
}

std::optional<int> ArcadeLevelOrder::nextLevel(int level, int maxLevels, bool oob) {
    // With maxLevels 14 the chain gives 12, then min(15, 14) = 14, and stops here.
    if (level >= maxLevels) return std::nullopt;
    if (!oob) return level + 1;
    // A level off the chain (a developer's first level) goes on to the next one on it.
    for (int id : kOobChain)
        if (id > level) return std::min(id, maxLevels);
    return maxLevels;
}

std::vector<int> ArcadeLevelOrder::levelSequence(int requested, int maxLevels, bool oob,
                                                 bool warp) {
    std::vector<int> out{firstLevel(requested, maxLevels, oob, warp)};
    while (auto next = nextLevel(out.back(), maxLevels, oob)) out.push_back(*next);
    return out;
}

}  // namespace pb
