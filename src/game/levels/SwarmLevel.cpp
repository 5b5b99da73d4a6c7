#include "game/levels/SwarmLevel.h"

#include "App.h"
#include "game/AnimalsDefinition.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "tessomar/Context.h"

namespace pb {

namespace {
constexpr double kSpawnChance = 0.1;  // a tick's chance at spawn speed 1
// Ticks of 0.1 s taken off 0.5 s leave a rounding crumb above 0.
constexpr double kTimerSlack = 1e-9;
}  // namespace

void SwarmLevel::superSwarm(const ArcadeOptions& options) {
    superArcade(options);
    oneAnimalTimer = oneAnimalTime();
    if (const AnimalWeights* animals = readAttribute(fields.animals))
        spawner->setAnimalsDefinition(
            AnimalsDefinition::fromJson(animals->table, "level " + name()));
}

double SwarmLevel::oneAnimalTime() const {
    const auto& timer = app().config.game.animals.oneAnimalTimer;
    const double* value = difficulty ? timer.find(*difficulty) : nullptr;
    return value ? *value : 0;
}

void SwarmLevel::startLevel() {
    if (levelStarted) return;
    ArcadeLevel::startLevel();
    const auto* start = readAttribute(fields.start);
    if (!start) return;
    const auto& presets = app().config.game.animals.presets;
    for (const auto& [preset, count] : *start) {
        const auto it = presets.find(preset);
        if (it == presets.end()) {
            tessomar::ctx().utils.softError("[Level] Unknown start animal \"" + preset + "\" in " +
                                            name());
            continue;
        }
        Spawner::AnimalRequest request;
        request.speed = animalSpeed;
        request.autoAdd = true;
        request.attributes = AnimalOptions::presetRecord(it->second);
        // Stronger than the badge modifier (a start raccoon never hides on a counter).
        for (const auto& [key, value] :
             spawner->kinds().traits(it->second.type).startAttributes.items())
            request.attributes[key] = value;
        for (int i = 0; i < count; ++i) spawner->createAnimal(request);
    }
}

void SwarmLevel::updateLevel(const Frame& frame) {
    if (frame.paused || !spawning) return;
    const double interval = app().config.game.animals.spawnInterval;
    spawnTime += frame.dt;
    if (spawnTime <= interval) return;
    spawnTime -= interval;  // one tick a frame at most; the rest carries over
    const int hittable = spawner->hittableAnimalCount;
    if (hittable <= 0) return spawn();
    if (hittable == 1) {
        oneAnimalTimer -= interval;
        if (oneAnimalTimer <= kTimerSlack) return spawn();
    }
    if (app().config.debug.maxSpawnRate ||
        tessomar::ctx().platform.random() < kSpawnChance * spawnSpeed)
        spawn();
}

void SwarmLevel::spawn() {
    Spawner::AnimalRequest request;
    request.speed = animalSpeed;
    request.autoAdd = true;
    const auto animal = spawner->createRandomAnimal(request);
    // A porcupine is no company: the lone animal's grace keeps running.
    if (animal && spawner->kinds().traits(animal->type).target) oneAnimalTimer = oneAnimalTime();
}

}  // namespace pb
