/*
 * Loads the store, leaderboard and achievement identifiers and translates between them and the
 * game's own names. loadUrl checks the whole table before it returns, so the lookups can rely on
 * complete data. On Android they go through the loaded identifiers; elsewhere the names are built
 * from the difficulty or the badge key itself.
 */
#include "config/Url.h"

#include <stdexcept>

#include "config/BadgeKeys.h"
#include "config/TableFile.h"

namespace pb {

namespace {

using Json = nlohmann::ordered_json;

// `name` is the field looked up in `parent`, `key` the full path shown in the error. contains()
// has to come first: operator[] on a const object must not be given a missing key.
std::string identifier(const std::filesystem::path& file, const Json& parent,
                       const std::string& name, const std::string& key) {
    if (!parent.contains(name) || !parent[name].is_string() ||
        parent[name].get<std::string>().empty()) {
        tableError(file, key, "an identifier text");
    }
    return parent[name].get<std::string>();
}

}  // namespace

// Off Android the difficulty is not checked: "easy" simply gives "arcade_easy". On Android an
// unknown one throws.
std::string UrlConfig::arcadeLeaderboard(const std::string& difficulty, bool android) const {
    if (!android) return "arcade_" + difficulty;
    if (difficulty == "easy") return leaderboards.easy;
    if (difficulty == "hard") return leaderboards.hard;
    if (difficulty == "nightmare") return leaderboards.nightmare;
    throw std::invalid_argument("no arcade leaderboard for the difficulty " + difficulty);
}

std::string UrlConfig::speedrunLeaderboard(bool android) const {
    return android ? leaderboards.speedrun : "speedrun";
}

std::string UrlConfig::achievementToReport(const std::string& badgeKey, bool android) const {
    if (!android) return badgeKey;
    for (const auto& [key, id] : achievements) {
        if (key == badgeKey) return id;
    }
    throw std::invalid_argument("no achievement for the badge " + badgeKey);
}

std::optional<std::string> UrlConfig::badgeKeyFromSync(const std::string& identifier,
                                                       bool android) const {
    if (android) {
        const auto it = achievementsById.find(identifier);
        if (it == achievementsById.end()) return std::nullopt;
        return it->second;
    }
    // Off Android the identifier is the badge key itself, so it only has to be a known one.
    if (!isBadgeKey(identifier)) return std::nullopt;
    return identifier;
}

UrlConfig loadUrl(const std::filesystem::path& file) {
    const Json root = readTableFile(file);

    UrlConfig url;
    url.iosAppId = identifier(file, root, "iosAppId", "iosAppId");
    if (url.iosAppId.find_first_not_of("0123456789") != std::string::npos) {
        tableError(file, "iosAppId", "a string of decimal digits");
    }
    if (!root.contains("leaderboards") || !root["leaderboards"].is_object()) {
        tableError(file, "leaderboards", "an object {easy, hard, nightmare, speedrun}");
    }
    const Json& boards = root["leaderboards"];
    url.leaderboards = {identifier(file, boards, "easy", "leaderboards.easy"),
                        identifier(file, boards, "hard", "leaderboards.hard"),
                        identifier(file, boards, "nightmare", "leaderboards.nightmare"),
                        identifier(file, boards, "speedrun", "leaderboards.speedrun")};

    if (!root.contains("achievements") || !root["achievements"].is_object()) {
        tableError(file, "achievements", "an object from badge key to identifier");
    }
    const Json& achievements = root["achievements"];
    // This pass refuses unknown keys and the next one requires each badge key, so together they
    // demand exactly the known set.
    for (const auto& [key, value] : achievements.items()) {
        if (!isBadgeKey(key)) tableError(file, "achievements." + key, "one of the 50 badge keys");
    }
    for (const auto& key : badgeKeys()) {
        const std::string id = identifier(file, achievements, key, "achievements." + key);
        // emplace keeps the first owner of an identifier. If two badges share one, the second gets
        // `fresh` false and `it->second` names the first, which keeps the reverse map exact.
        const auto [it, fresh] = url.achievementsById.emplace(id, key);
        if (!fresh) {
            tableError(file, "achievements." + key,
                       "an identifier of its own (\"" + id + "\" is also " + it->second + "'s)");
        }
        url.achievements.emplace_back(key, id);
    }
    return url;
}

}  // namespace pb
