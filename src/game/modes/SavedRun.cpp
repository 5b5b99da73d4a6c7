/*
 * Turns a saved arcade run into a JSON record and back. fromJson checks the fields one after
 * another and gives up at the first it cannot use, filling `why`, so a half-read run never reaches
 * the caller. The difficulty must come before the level, because it sets the highest level
 * allowed. Difficulty and level are required; other fields fall back to a default when absent.
 */
#include "game/modes/SavedRun.h"

#include "config/BadgeKeys.h"
#include "config/SavedNumber.h"
#include "game/modes/ArcadeLevelOrder.h"
#include "platform/JsonLimits.h"

namespace pb {

namespace {

// Looks at the JSON type, not the value: 3 passes, while 3.0 is held as a float and fails.
bool isWholeNumber(const nlohmann::json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// A saved value in a log line: short, whatever it holds.
std::string shown(const nlohmann::json& v) {
    return platform::JsonLimits::shortDump(v, 40);
}

}  // namespace

nlohmann::json SavedRun::toJson() const {
    nlohmann::json s = nlohmann::json::object();
    // JSON keys are strings, so level 7 is stored under "7" and fromJson parses it back.
    for (const auto& [id, total] : scores) s[std::to_string(id)] = total;
    nlohmann::json record = {{"difficulty", difficultyName(difficulty)},
                             {"level", level},
                             {"health", health},
                             {"continues", continues},
                             {"scores", s},
                             {"totalScore", totalScore},
                             {"badges", badges}};
    // Written only when true; a record without it reads as false.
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
    // get<std::string> throws on another type, so a difficulty that is not a string counts as
    // unknown. Challenge is refused too, even though it is a value of the enum.
    const auto known =
        difficulty.is_string() ? difficultyFromName(difficulty.get<std::string>()) : std::nullopt;
    if (!known || *known == Difficulty::Challenge) {
        why = "unknown difficulty " + shown(difficulty);
        return std::nullopt;
    }
    run.difficulty = *known;
    const auto level = record.value("level", nlohmann::json());
    const int last = ArcadeLevelOrder::maxLevelsOf(run.difficulty, levelCount);
    const auto levelNumber = savedWhole(level, 1, last);
    if (!isWholeNumber(level) || !levelNumber) {
        why = "level " + shown(level) + " outside 1.." + std::to_string(last);
        return std::nullopt;
    }
    run.level = static_cast<int>(*levelNumber);
    // A missing health means the full 10, but one that is present must be a whole number from 1 to
    // 10.
    const auto health = record.value("health", nlohmann::json(10));
    const auto healthNumber = savedWhole(health, 1, 10);
    if (!isWholeNumber(health) || !healthNumber) {
        why = "health " + shown(health);
        return std::nullopt;
    }
    run.health = static_cast<int>(*healthNumber);
    const auto continues = record.value("continues", nlohmann::json(0));
    const auto continuesNumber = savedWhole(continues, 0, 100);
    if (!isWholeNumber(continues) || !continuesNumber) {
        why = "continues " + shown(continues);
        return std::nullopt;
    }
    run.continues = static_cast<int>(*continuesNumber);
    const auto scores = record.value("scores", nlohmann::json::object());
    if (!scores.is_object()) {
        why = "scores are not a record";
        return std::nullopt;
    }
    for (const auto& [key, value] : scores.items()) {
        int id = 0;
        try {
            // stoi stops at the first character that is no digit and throws when it finds no
            // number or one too large. For "12a" it gives 12 with 2 of 3 characters used, so the
            // id becomes 0, which the range check below refuses.
            std::size_t used = 0;
            id = std::stoi(key, &used);
            if (used != key.size()) id = 0;
        } catch (const std::exception&) {
            id = 0;
        }
        const auto score = savedWhole(value);
        if (id < 1 || id > levelCount || !score) {
            why = "score of level " + shown(nlohmann::json(key));
            return std::nullopt;
        }
        run.scores[id] = *score;
    }
    // The stored total is taken as it stands and is not compared with the sum of the scores.
    const auto total = record.value("totalScore", nlohmann::json(0));
    const auto totalNumber = savedWhole(total);
    if (!totalNumber) {
        why = "totalScore " + shown(total);
        return std::nullopt;
    }
    run.totalScore = *totalNumber;
    const auto gameOver = record.value("gameOver", nlohmann::json(false));
    // Anything but a JSON true reads as false here, instead of refusing the record.
    run.gameOver = gameOver.is_boolean() && gameOver.get<bool>();
    const auto badges = record.value("badges", nlohmann::json::array());
    // A fourth badge refuses the whole record; the list is not cut to three.
    if (!badges.is_array() || badges.size() > 3) {
        why = "badges " + shown(badges);
        return std::nullopt;
    }
    for (const auto& badge : badges) {
        if (!badge.is_string() || !isBadgeKey(badge.get<std::string>())) {
            why = "unknown badge " + shown(badge);
            return std::nullopt;
        }
        run.badges.push_back(badge.get<std::string>());
    }
    return run;
}

}  // namespace pb
