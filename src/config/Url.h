#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pb {

// The identifiers our leaderboards, achievements and store entry are
// registered under (`config.url`). They are settings of the build; the
// shipped file holds placeholders.
struct UrlConfig {
    struct Leaderboards {
        std::string easy, hard, nightmare, speedrun;
    };

    std::string iosAppId;
    Leaderboards leaderboards;
    // Badge key -> achievement identifier, in badge order, one for each of the 50 keys.
    std::vector<std::pair<std::string, std::string>> achievements;
    // The exact reverse of `achievements`.
    std::map<std::string, std::string> achievementsById;

    // The board an arcade score goes to: the identifier on Android, else "arcade_" + difficulty.
    std::string arcadeLeaderboard(const std::string& difficulty, bool android) const;
    std::string speedrunLeaderboard(bool android) const;
    // What the badge unlocker reports for a badge: the identifier on Android, else the key.
    std::string achievementToReport(const std::string& badgeKey, bool android) const;
    // The badge an achievement read back by the game-services sync stands for. The
    // identifier comes from outside, so only one of the 50 badge keys is ever returned.
    std::optional<std::string> badgeKeyFromSync(const std::string& identifier, bool android) const;
};

UrlConfig loadUrl(const std::filesystem::path& file);

}  // namespace pb
