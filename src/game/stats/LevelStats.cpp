/*
 * Turns the events of one level into a table of named values that leaves as a single report.
 * Creation seeds the counters and subscribes four handlers on the bus. Kills and mistakes then add
 * up until a death or a level score arrives; that handler writes the closing values and calls
 * report, which also destroys the record.
 */
#include "game/stats/LevelStats.h"

#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<LevelStats> LevelStats::create(const Options& options) {
    auto self = make<LevelStats>();
    auto& a = self->attributes;
    a["difficulty"] = options.difficulty ? std::string(difficultyName(*options.difficulty)) : "-";
    a["levelId"] = options.levelId.is_null() ? nlohmann::json("-") : options.levelId;
    a["time"] = 0;
    a["hpLost"] = 0;
    a["score"] = 0;  // kept in the payload, never counted
    a["kills"] = 0;
    a["dead"] = "false";
    for (const auto& type : mistakeTypes()) a[type] = 0;
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<AnimalDead>(self->callback(&LevelStats::animalDead)));
    self->own(bus.on<Mistake>(self->callback(&LevelStats::mistake)));
    self->own(bus.on<PlayerDied>(self->callback(&LevelStats::playerDied)));
    self->own(bus.on<LevelScore>(self->callback(&LevelStats::levelScore)));
    return self;
}

void LevelStats::animalDead(const AnimalDead&) {
    add("kills");
}

void LevelStats::mistake(const Mistake& event) {
    add(std::string(platform::nameOf(event.type)));
    // A damaging mistake raises two counters by 1, its own and hpLost; one with noDamage raises
    // its own alone.
    if (!event.noDamage) add("hpLost");
}

void LevelStats::playerDied(const PlayerDied&) {
    attributes["dead"] = "true";
    // Placeholders, so that a gameOver report has the same score keys as a stageClear one.
    for (const char* key : {"baseScore", "totalScore", "speedKills", "time"}) attributes[key] = "-";
    report("gameOver");
}

void LevelStats::levelScore(const LevelScore& event) {
    attributes["baseScore"] = event.base;
    attributes["totalScore"] = event.total;
    attributes["speedKills"] = event.speedKills;
    attributes["time"] = event.time;
    report("stageClear");
}

}  // namespace pb
