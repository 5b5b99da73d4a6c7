#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pb {

class SaveData;

// What the title screen shows and unlocks, as it follows from the save box:
// the completed arcade runs unlock the modes and bring the dog and the slug;
// the markers say what the player has not tried yet.
struct TitleProgress {
    bool easyCompleted = false;
    bool hardCompleted = false;
    bool nightmareCompleted = false;
    bool challengesUnlocked = false;
    bool speedrunUnlocked = false;
    bool hasMax = false;
    bool hasSlimmy = false;
    bool arcadeNew = false;
    bool speedrunNew = false;
    bool challengesNew = false;
    int challengesCompleted = 0;
    bool hasNewBadges = false;
    bool isLogged = false;

    // `unlockModes` is the developer switch that opens every mode.
    static TitleProgress read(const SaveData& save, bool unlockModes,
                              const std::vector<std::string>& challengeIds);
    // The same from the records themselves (any of them may be missing or
    // of the wrong shape: that counts as nothing achieved).
    static TitleProgress fromRecords(const nlohmann::json& highscores, const nlohmann::json& badges,
                                     const nlohmann::json& gameNetwork, bool unlockModes,
                                     const std::vector<std::string>& challengeIds);
};

// Whether any badge record (not the `equipped` list) carries `new`.
bool anyNewBadge(const nlohmann::json& badges);

}  // namespace pb
