#include "scenes/TitleProgress.h"

#include "config/BadgeKeys.h"
#include "platform/KeyValueStore.h"

namespace pb {

namespace {

const nlohmann::json& empty() {
    static const nlohmann::json none = nlohmann::json::object();
    return none;
}

const nlohmann::json& field(const nlohmann::json& record, const std::string& key) {
    if (!record.is_object()) return empty();
    const auto it = record.find(key);
    return it == record.end() ? empty() : *it;
}

const nlohmann::json& fromBox(const platform::KeyValueBox& box, const std::string& key) {
    const auto record = box.retrieve(key);
    return record ? *record : empty();
}

}  // namespace

double recordNumber(const nlohmann::json& record, const std::string& key) {
    const auto& value = field(record, key);
    return value.is_number() ? value.get<double>() : 0;
}

bool badgeUnlocked(const nlohmann::json& badges, const std::string& key) {
    const auto& unlocked = field(field(badges, key), "unlocked");
    return unlocked.is_boolean() && unlocked.get<bool>();
}

bool anyNewBadge(const nlohmann::json& badges) {
    // The record also holds the `equipped` list: only the badge keys count.
    for (const auto& key : badgeKeys()) {
        const auto& isNew = field(field(badges, key), "new");
        if (isNew.is_boolean() && isNew.get<bool>()) return true;
    }
    return false;
}

TitleProgress TitleProgress::fromRecords(const nlohmann::json& highscores,
                                         const nlohmann::json& badges,
                                         const nlohmann::json& gameNetwork, bool unlockModes,
                                         const std::vector<std::string>& challengeIds) {
    TitleProgress p;
    p.easyCompleted = unlockModes || badgeUnlocked(badges, "arcade_easy_continue");
    p.hardCompleted = unlockModes || badgeUnlocked(badges, "arcade_hard_continue");
    p.nightmareCompleted = unlockModes || badgeUnlocked(badges, "arcade_nightmare_continue");
    p.challengesUnlocked = p.easyCompleted || p.hardCompleted;
    p.speedrunUnlocked = p.hardCompleted;
    p.hasMax = p.hardCompleted;
    p.hasSlimmy = p.nightmareCompleted;
    const auto score = [&](const char* difficulty) {
        return recordNumber(field(highscores, difficulty), "score");
    };
    p.arcadeNew =
        score("easy") == 0 || score("hard") == 0 || (p.hardCompleted && score("nightmare") == 0);
    p.speedrunNew = recordNumber(highscores, "speedrun") <= 0;
    const auto& challenges = field(highscores, "challenges");
    for (const auto& id : challengeIds) {
        if (recordNumber(challenges, id) > 0)
            ++p.challengesCompleted;
        else
            p.challengesNew = true;
    }
    p.hasNewBadges = anyNewBadge(badges);
    const auto& accepted = field(gameNetwork, "accepted");
    p.isLogged = accepted.is_boolean() && accepted.get<bool>();
    return p;
}

TitleProgress TitleProgress::read(const platform::KeyValueBox& box, bool unlockModes,
                                  const std::vector<std::string>& challengeIds) {
    return fromRecords(fromBox(box, "highscores"), fromBox(box, "badges"),
                       fromBox(box, "gameNetwork"), unlockModes, challengeIds);
}

}  // namespace pb
