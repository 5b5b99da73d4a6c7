#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/DataFile.h"
#include "game/modes/SavedRun.h"

namespace pb {

// What an arcade run keeps in the save box: the run it resumes, the one it
// saves, and its levels' bests, each with its log lines. Every write is saved
// at once, so a run killed after it loses nothing.
class ArcadeRunBox {
public:
    // The saved run, checked and taken out of the box, its badges equipped
    // again (and only they). Nothing for none, or for one the run cannot use,
    // which is removed with a line saying why.
    static std::optional<SavedRun> takeSavedRun(int levelCount);
    // The equipped badges a saved run keeps: badge keys, three at most.
    static std::vector<std::string> equippedBadges();
    // Logs the run, lets `alongside` save what goes with it (the run's
    // statistics), then writes it.
    static void saveRun(const SavedRun& run, const std::function<void()>& alongside);
    // The bests of the difficulty's levels, as the run's start prints them.
    static void logRecords(Difficulty difficulty);
    // A level's total, kept when it beats the level's best.
    static void storeLevelBest(Difficulty difficulty, int levelId, long total);
};

}  // namespace pb
