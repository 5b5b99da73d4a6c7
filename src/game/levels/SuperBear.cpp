/*
 * Each update first tests the falling hives against the bear, then lets the drop timer release
 * another. A strike changes the share of health lost, which sets the speed and spacing of later
 * hives. Hives are held weakly here, so the same pass prunes those that are gone. The bear's death
 * arrives as an event and finishes the level.
 */
#include "game/levels/SuperBear.h"

#include <algorithm>

#include "game/Spawner.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Bear.h"
#include "game/items/Hive.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<SuperBear> SuperBear::create(const ChallengeOptions& o) {
    auto self = make<SuperBear>();
    self->bear_ = fieldsOf<SuperBearFields>(o);
    self->hiveSpeed = self->bear_.hiveSpeed.min;
    self->hiveDelay = 1 / self->bear_.hiveSpawnSpeed.min;
    self->hiveTimer = self->hiveDelay;
    self->superChallenge(o, 1);
    self->showChallengeTutorial();
    return self;
}

double SuperBear::lostShare() const {
    // A missing bear or a health of 0 counts as all lost, which also avoids dividing by 0. With
    // health 200 and 50 hp left the share is 0.75.
    if (!bear || bear_.health <= 0) return 1;
    return std::clamp(1 - bear->hp / bear_.health, 0.0, 1.0);
}

void SuperBear::beforeStart() {
    Spawner::AnimalRequest request;
    request.attributes = {{"type", "bear"}, {"health", bear_.health}, {"doNotHide", true}};
    request.spawnPoint = bear_.spawnPoint;
    request.speed = bear_.bearSpeed;
    request.autoAdd = true;
    bear = spawner->createAnimal(request);
    if (auto* helmeted = dynamic_cast<Bear*>(bear.get())) helmeted->setHelmet(bear_.helmet);
}

void SuperBear::strikes() {
    for (auto it = hives.begin(); it != hives.end();) {
        auto hive = it->second.lock();
        if (!hive || !hive->alive()) {
            it = hives.erase(it);
            continue;
        }
        ++it;
        if (!bear || !hive->strike(*bear)) continue;
        const double lost = lostShare();
        hiveSpeed = bear_.hiveSpeed.at(lost);
        // The wait already running keeps its length; the new delay counts from the next drop.
        hiveDelay = 1 / bear_.hiveSpawnSpeed.at(lost);
        // A strike can end the level, so the walk stops here once it has.
        if (!alive() || !levelStarted) return;
    }
}

void SuperBear::dropHive() {
    if (!bearPosition) {
        auto* animal = dynamic_cast<Animal*>(bear.get());
        // The spawn target is preferred to the current position, so the aim doesn't depend on
        // where the bear is at the first drop.
        bearPosition = animal && animal->spawnPosition ? animal->spawnPosition->target.position
                       : bear                          ? bear->position
                                                       : tessomar::vec2{};
    }
    const double x = tessomar::ctx().utils.extractValue(tessomar::Range(kHiveLeft, kHiveRight));
    auto hive = Hive::create(
        {.position = {x, kHiveY}, .maxSpeed = hiveSpeed, .bearPosition = *bearPosition});
    hives[hive->id()] = hive;
}

void SuperBear::updateChallenge(const Frame& frame) {
    strikes();
    if (!alive() || !levelStarted) return;
    hiveTimer -= frame.dt;
    if (hiveTimer > 0) return;
    // Adding keeps the overshoot: from -0.02 with a delay of 2, the next wait is 1.98 s.
    hiveTimer += hiveDelay;
    dropHive();
}

void SuperBear::animalDead(const AnimalDead& event) {
    if (!bear || event.animal != bear) return;
    sendAnimalCount(0);
    stopLevel(LevelStatus::Finish);
}

}  // namespace pb
