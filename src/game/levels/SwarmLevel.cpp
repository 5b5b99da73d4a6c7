#include "game/levels/SwarmLevel.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/AnimalsDefinition.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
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
    if (const auto* start = readAttribute(fields.start)) sendStartAnimals(*start, false);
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
