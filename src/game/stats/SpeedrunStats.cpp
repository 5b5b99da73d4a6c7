/*
 * Gathers the times and counts of one speedrun in the shared attribute table. Style and wave times
 * come in through direct calls, kills and mistakes over the bus. The send call has to be the last
 * one, because its report destroys the record.
 */
#include "game/stats/SpeedrunStats.h"

#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<SpeedrunStats> SpeedrunStats::create() {
    auto self = make<SpeedrunStats>();
    auto& a = self->attributes;
    a["screenSize"] = screenSize();
    // A look that is never reached is reported as -1.
    a["normalTime"] = -1;
    a["shinyTime"] = -1;
    a["kills"] = 0;
    // The speedrun makes no other mistakes; any other is counted under its own name.
    for (const char* type : {"missedtap", "missedpush", "missedswipe", "porcupine", "wolf"})
        a[type] = 0;
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<AnimalDead>(self->callback(&SpeedrunStats::animalDead)));
    self->own(bus.on<Mistake>(self->callback(&SpeedrunStats::mistake)));
    return self;
}

void SpeedrunStats::setStyle(const std::string& style, double time) {
    // With normal at 12, shiny at 30 and normal again at 45, normalTime stays 12.
    if (style == "normal" && !normalReached) {
        normalReached = true;
        attributes["normalTime"] = time;
    } else if (style == "shiny" && !shinyReached) {
        shinyReached = true;
        attributes["shinyTime"] = time;
    }
}

void SpeedrunStats::sendWave(int wave, double time) {
    // Wave 3 is stored as "wave3"; the same number sent again overwrites its time.
    attributes["wave" + std::to_string(wave)] = time;
}

void SpeedrunStats::send(double time) {
    attributes["time"] = time;
    report("speedrunCompleted");
}

void SpeedrunStats::animalDead(const AnimalDead&) {
    add("kills");
}

void SpeedrunStats::mistake(const Mistake& event) {
    add(std::string(platform::nameOf(event.type)));
}

}  // namespace pb
