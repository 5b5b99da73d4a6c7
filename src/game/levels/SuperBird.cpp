/*
 * Feeds random animals at a steady rate and a fixed speed while watching for the death of one
 * remembered bird. That bird is chosen before the start, and kills are compared with it by
 * identity.
 */
#include "game/levels/SuperBird.h"

#include "game/AnimalsDefinition.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"

namespace pb {

std::shared_ptr<SuperBird> SuperBird::create(const ChallengeOptions& o) {
    auto self = make<SuperBird>();
    self->bird_ = fieldsOf<SuperBirdFields>(o);
    // Spawn speed is in animals a second, so 0.5 gives a delay of 2 s, and the first animal waits
    // that long too.
    self->animalDelay = 1 / self->bird_.spawnSpeed;
    self->delayCounter = self->animalDelay;
    self->superChallenge(o, 1);
    self->spawner->setAnimalsDefinition(
        AnimalsDefinition::fromJson(self->bird_.animals.table, "challenge " + o.id));
    self->showChallengeTutorial();
    return self;
}

void SuperBird::beforeStart() {
    // Each entry that yields an animal replaces the one before; an empty result leaves the earlier
    // bird in place.
    for (const auto& [preset, entry] : bird_.start)
        if (auto animal = createStartAnimals(preset, entry, bird_.birdSpeed))
            superBird = std::move(animal);
}

void SuperBird::updateChallenge(const Frame& frame) {
    delayCounter -= frame.dt;
    if (delayCounter > 0) return;
    delayCounter += animalDelay;
    Spawner::AnimalRequest request;
    request.speed = bird_.animalSpeed;
    request.autoAdd = true;
    spawner->createRandomAnimal(request);
}

void SuperBird::animalDead(const AnimalDead& event) {
    if (!superBird || event.animal != superBird) return;
    sendAnimalCount(0);
    stopLevel(LevelStatus::Finish);
}

}  // namespace pb
