#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"

namespace pb {

// A saved arcade run as the save box keeps it (SaveData::savedRun): where and how to
// resume it. A record is checked before it is used: a level outside the run,
// an unknown difficulty or badge, or a value of the wrong shape refuses it.
struct SavedRun {
    Difficulty difficulty = Difficulty::Hard;
    int level = 1;
    int health = 10;
    int continues = 0;
    std::map<int, long> scores;  // level id -> the level's total
    long totalScore = 0;
    bool gameOver = false;  // saved from the game-over window
    std::vector<std::string> badges;

    nlohmann::json toJson() const;
    // Nothing for a record the run cannot use: `why` says what is wrong.
    // `levelCount` is the length of the arcade list.
    static std::optional<SavedRun> fromJson(const nlohmann::json& record, int levelCount,
                                            std::string& why);
};

}  // namespace pb
