/*
 * Counts kills and mistakes of a run from bus events and keeps them in one JSON record,
 * `attributes`. The level events open and close the counting. The record can be saved with the run
 * and later taken back after a check of its shape and ranges; send adds the outcome and reports
 * it.
 */
#include "game/stats/GameStats.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "App.h"
#include "config/Badges.h"
#include "config/Game.h"
#include "config/SaveData.h"
#include "config/SavedNumber.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "platform/JsonLimits.h"
#include "platform/KeyValueStore.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// What a stored record must look like to be taken back: a flat record of
// numbers and texts whose counts are numbers. The key at fault, else empty.
std::string faultOf(const nlohmann::json& stored) {
    if (!stored.is_object()) return "(the record itself)";
    for (const auto& [key, value] : stored.items())
        if (!value.is_number() && !value.is_string()) return key;
    // Counters that are absent pass; only one present with a non-number is a fault.
    for (const auto& key : StatsSaver::mistakeTypes())
        if (stored.contains(key) && !stored[key].is_number()) return key;
    if (stored.contains("kills") && !stored["kills"].is_number()) return "kills";
    return {};
}

}  // namespace

// Two grades of damage are treated differently: a wrong shape rejects the whole record, while a
// number out of range costs only that entry. A text under "kills" gives nothing back, but a huge
// number there becomes 0 and the rest is kept.
std::optional<nlohmann::json> GameStats::takeBack(
    const nlohmann::json& stored, std::string& fault,
    const std::function<void(const std::string&)>& log) {
    fault = faultOf(stored);
    if (!fault.empty()) {
        // The key comes from stored data and goes into the log, so its length is limited.
        fault = platform::JsonLimits::cut(fault, 40);
        return std::nullopt;
    }
    // The repairs are made on a copy; the stored record stays as it was.
    nlohmann::json taken = stored;
    for (auto& [key, value] : taken.items())
        if (value.is_number() && !savedNumber(value, -kMaxSavedWhole, kMaxSavedWhole)) {
            if (log)
                log("[Stats] Saved count \"" + platform::JsonLimits::cut(key, 40) + "\" is " +
                    platform::JsonLimits::shortDump(value, 40) + ", out of range: it starts at 0");
            value = 0;
        }
    return taken;
}

std::shared_ptr<GameStats> GameStats::create(const Options& options) {
    auto self = make<GameStats>();
    auto& a = self->attributes;
    a["screenSize"] = screenSize();
    a["difficulty"] = options.difficulty ? std::string(difficultyName(*options.difficulty)) : "-";
    a["firstLevel"] = options.firstLevel;
    // All three badge keys are written, with an empty text for an unused slot. Badges past the
    // third are ignored.
    for (std::size_t i = 0; i < 3; ++i)
        a["badge" + std::to_string(i + 1)] = i < options.badges.size() ? options.badges[i] : "";
    a["kills"] = 0;
    for (const auto& type : mistakeTypes()) a[type] = 0;
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<LevelStarted>(self->callback(&GameStats::levelStarted)));
    self->own(bus.on<LevelStopped>(self->callback(&GameStats::levelStopped)));
    self->own(bus.on<AnimalDead>(self->callback(&GameStats::animalDead)));
    self->own(bus.on<Mistake>(self->callback(&GameStats::mistake)));
    return self;
}

void GameStats::levelStarted(const LevelStarted&) {
    inLevel = true;
    // A flag left over from the last level must not let a mistake made outside a level count
    // later.
    lastMistakeCounts_ = false;
}
void GameStats::levelStopped(const LevelStopped&) {
    inLevel = false;
    // A mistake that killed the player stops the level while it is still being
    // told to its listeners: it was made inside the level and counts.
    lastMistakeCounts_ = tessomar::ctx().bus.dispatching<Mistake>();
}

void GameStats::animalDead(const AnimalDead&) {
    if (inLevel) add("kills");
}

void GameStats::mistake(const Mistake& event) {
    // The exchange uses the flag up, so it admits one mistake. If a fatal mistake stops the level
    // before this listener hears it, inLevel is already false but the flag is true: that mistake
    // counts, and the next one outside a level does not.
    if (inLevel || std::exchange(lastMistakeCounts_, false))
        add(std::string(platform::nameOf(event.type)));
}

void GameStats::save() {
    auto& utils = tessomar::ctx().utils;
    utils.print("[Stats] Save game stats");
    utils.printTable(attributes, kSaveKey);
    auto& box = app().data();
    // The record is put into the save data first; box.save() then saves the whole store.
    SaveData(box).storeSavedGameStats(attributes);
    box.save();
}

void GameStats::restore() {
    auto& utils = tessomar::ctx().utils;
    const auto stored = SaveData(app().data()).savedGameStats();
    utils.print("[Stats] Restore game stats");
    if (!stored) {
        utils.print("[Stats] No saved game stats: the record starts empty");
    } else {
        std::string fault;
        auto taken =
            takeBack(*stored, fault, [&utils](const std::string& line) { utils.print(line); });
        if (!taken) {
            utils.print("[Stats] Saved game stats unusable at \"" + fault +
                        "\": the record starts empty");
        } else {
            utils.printTable(*taken, kSaveKey);
            // The stored record replaces the fresh one whole, including its difficulty, badges and
            // first level, not just the counts.
            attributes = std::move(*taken);
        }
    }
    // Set last, so the current session's id replaces any that came with the stored record.
    attributes["sessionId"] = app().config.game.sessionId;
}

void GameStats::send(const SendOptions& options) {
    attributes["levelId"] = options.levelId;
    attributes["score"] = options.score;
    // The victory is reported as text, not as a JSON boolean, in keeping with a record of numbers
    // and texts.
    attributes["victory"] = options.victory ? "true" : "false";
    report("arcadeCompleted");
}

}  // namespace pb
