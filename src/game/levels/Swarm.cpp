/*
 * Brings a fixed number of random animals and counts down as they are killed or leave. Each one
 * cleared raises the progress, which sets the speed and delay for animals created afterwards. Two
 * counts run side by side: animalCount limits what is still to be sent, while remainingAnimals
 * decides when the level finishes. Ids of streamed porcupines are kept so that both event handlers
 * can leave them out.
 */
#include "game/levels/Swarm.h"

#include "App.h"
#include "config/Game.h"
#include "game/AnimalsDefinition.h"
#include "game/Environment.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<Swarm> Swarm::create(const ChallengeOptions& options) {
    auto self = make<Swarm>();
    self->superSwarm(options);
    return self;
}

void Swarm::superSwarm(const ChallengeOptions& o) {
    swarm_ = fieldsOf<SwarmFields>(o);
    remainingAnimals = swarm_.animalCount;
    superChallenge(o, remainingAnimals);
    // Needed before the start, since the start animals take their speed from it.
    setProgress(0);
    delayCounter = 0;
    spawner->setAnimalsDefinition(
        AnimalsDefinition::fromJson(swarm_.animals.table, "challenge " + o.id));
    if (!swarm_.limits.empty()) spawner->limits = swarm_.limits;
    showChallengeTutorial();
}

void Swarm::setProgress(double progress) {
    spawnSpeed = swarm_.spawnSpeed.at(progress);
    animalSpeed = swarm_.animalSpeed.at(progress);
    animalDelay = 1 / spawnSpeed;
}

void Swarm::beforeStart() {
    for (const auto& [preset, entry] : swarm_.start) {
        // Start animals raise only what must be cleared, not the stream's quota: 20 in the stream
        // and 3 at the start make 23.
        remainingAnimals += entry.count;
        createStartAnimals(preset, entry, animalSpeed);
    }
    sendAnimalCount(remainingAnimals);
}

void Swarm::beforeStop() {
    spawner->flush();
}

void Swarm::updateChallenge(const Frame& frame) {
    const bool hittable = spawner->hasHittableAnimals();
    // While something can be hit and others are still waiting, the countdown stands still. With
    // nothing to hit, the delay is dropped and an animal is requested at once.
    if ((!hittable || !spawner->hasWaitingAnimals()) && animalCount < swarm_.animalCount) {
        if (!hittable)
            delayCounter = 0;
        else
            delayCounter -= frame.dt;
        if (delayCounter <= 0) {
            delayCounter += animalDelay;
            Spawner::AnimalRequest request;
            request.speed = animalSpeed;
            request.autoAdd = true;
            // A failed request uses up no quota, so that animal is tried again later.
            if (spawner->createRandomAnimal(request)) ++animalCount;
        }
    }
    if (!swarm_.porcupine) return;
    const auto& stream = *swarm_.porcupine;
    const auto out = spawner->animalTypes.find(stream.kind);
    const int porcupines = out == spawner->animalTypes.end() ? 0 : out->second;
    // The chance scales with the frame time: at spawn speed 0.5 and a frame of 0.02 s it is 1%,
    // about one porcupine every 2 s. The limit counts the whole kind, start animals included.
    if (porcupines >= stream.limit ||
        tessomar::ctx().platform.random() >= stream.spawnSpeed * frame.dt)
        return;
    Spawner::AnimalRequest request;
    request.speed = animalSpeed;
    request.autoAdd = true;
    request.attributes = stream.attributes;
    request.attributes["type"] = stream.kind;
    if (const auto porcupine = spawner->createAnimal(request))
        streamPorcupines_.insert(porcupine->id());
}

void Swarm::animalDead(const AnimalDead& event) {
    // The porcupine stream was never counted: a killed one clears nothing.
    if (event.animal && streamPorcupines_.count(event.animal->id())) return;
    clearOne();
}

void Swarm::animalHidden(const AnimalHidden& event) {
    Level::animalHidden(event);
    if (!levelStarted || !event.animal) return;
    // One that can't be killed clears by leaving only when escapes count.
    if (!spawner->kinds().traits(event.animal->type).target &&
        (!swarm_.countPorcupines || streamPorcupines_.count(event.animal->id())))
        return;
    clearOne();
}

void Swarm::clearOne() {
    // Animals that go after the level has stopped must not finish it again.
    if (!levelStarted) return;
    --remainingAnimals;
    sendAnimalCount(remainingAnimals);
    if (remainingAnimals <= 0) {
        stopLevel(LevelStatus::Finish);
        return;
    }
    // With 20 stream animals and 15 left to clear, progress is 0.25.
    setProgress(1 - static_cast<double>(remainingAnimals) / swarm_.animalCount);
}

}  // namespace pb
