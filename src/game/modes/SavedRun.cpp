#include "game/modes/SavedRun.h"

#include "config/BadgeKeys.h"
#include "game/modes/ArcadeLevelOrder.h"

namespace pb {

namespace {

bool isWholeNumber(const nlohmann::json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

}  // namespace

nlohmann::json SavedRun::toJson() const {
    nlohmann::json s = nlohmann::json::object();
    for (const auto& [id, total] : scores) s[std::to_string(id)] = total;
    nlohmann::json record = {{"difficulty", difficultyName(difficulty)},
                             {"level", level},
                             {"health", health},
                             {"continues", continues},
                             {"scores", s},
                             {"totalScore", totalScore},
                             {"badges", badges}};
    if (gameOver) record["gameOver"] = true;
    return record;
}

std::optional<SavedRun> SavedRun::fromJson(const nlohmann::json& record, int levelCount,
                                           std::string& why) {
    if (!record.is_object()) {
        why = "not a record";
        return std::nullopt;
    }
    SavedRun run;
    const auto difficulty = record.value("difficulty", nlohmann::json());
    const auto known =
        difficulty.is_string() ? difficultyFromName(difficulty.get<std::string>()) : std::nullopt;
    if (!known || *known == Difficulty::Challenge) {
        why = "unknown difficulty " + difficulty.dump();
        return std::nullopt;
    }
    run.difficulty = *known;
    const auto level = record.value("level", nlohmann::json());
    const int last = ArcadeLevelOrder::maxLevelsOf(run.difficulty, levelCount);
    if (!isWholeNumber(level) || level.get<long>() < 1 || level.get<long>() > last) {
        why = "level " + level.dump() + " outside 1.." + std::to_string(last);
        return std::nullopt;
    }
    run.level = level.get<int>();
    const auto health = record.value("health", nlohmann::json(10));
    if (!isWholeNumber(health) || health.get<long>() < 1 || health.get<long>() > 10) {
        why = "health " + health.dump();
        return std::nullopt;
    }
    run.health = health.get<int>();
    const auto continues = record.value("continues", nlohmann::json(0));
    if (!isWholeNumber(continues) || continues.get<long>() < 0 || continues.get<long>() > 100) {
        why = "continues " + continues.dump();
        return std::nullopt;
    }
    run.continues = continues.get<int>();
    const auto scores = record.value("scores", nlohmann::json::object());
    if (!scores.is_object()) {
        why = "scores are not a record";
        return std::nullopt;
    }
    for (const auto& [key, value] : scores.items()) {
        int id = 0;
        try {
            std::size_t used = 0;
            id = std::stoi(key, &used);
            if (used != key.size()) id = 0;
        } catch (const std::exception&) {
            id = 0;
        }
        if (id < 1 || id > levelCount || !value.is_number()) {
            why = "score of level \"" + key + "\"";
            return std::nullopt;
        }
        run.scores[id] = value.get<long>();
    }
    const auto total = record.value("totalScore", nlohmann::json(0));
    if (!total.is_number()) {
        why = "totalScore " + total.dump();
        return std::nullopt;
    }
    run.totalScore = total.get<long>();
    const auto gameOver = record.value("gameOver", nlohmann::json(false));
    run.gameOver = gameOver.is_boolean() && gameOver.get<bool>();
    const auto badges = record.value("badges", nlohmann::json::array());
    if (!badges.is_array() || badges.size() > 3) {
        why = "badges " + badges.dump();
        return std::nullopt;
    }
    for (const auto& badge : badges) {
        if (!badge.is_string() || !isBadgeKey(badge.get<std::string>())) {
            why = "unknown badge " + badge.dump();
            return std::nullopt;
        }
        run.badges.push_back(badge.get<std::string>());
    }
    return run;
}

}  // namespace pb
