/*
 * Brings wolves at a fixed pace and passes the open state on from kill to kill. updateChallenge
 * spawns them, and animalDead counts a kill and asks uncoverOne for the next. If no wolf is out
 * yet, uncoverNext carries that request over to later frames.
 */
#include "game/levels/Order.h"

#include <vector>

#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalPhase.h"
#include "game/animals/Wolf.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<Order> Order::create(const ChallengeOptions& o) {
    auto self = make<Order>();
    self->order_ = fieldsOf<OrderFields>(o);
    self->remainingAnimals = self->order_.animalCount;
    // A spawn speed of 2 gives a delay of 0.5 between wolves.
    self->animalDelay = 1 / self->order_.spawnSpeed;
    self->superChallenge(o, self->remainingAnimals);
    self->showChallengeTutorial();
    return self;
}

void Order::updateChallenge(const Frame& frame) {
    // A kill that found every kept wolf still waiting opens the next one out.
    if (uncoverNext && uncoverOne()) uncoverNext = false;
    // The countdown stands still while an animal waits in the spawner, so wolves do not pile up
    // there.
    if (spawner->hasWaitingAnimals() || animalCount >= order_.animalCount) return;
    delayCounter -= frame.dt;
    if (delayCounter > 0) return;
    // Adding keeps the overshoot: from -0.02 a delay of 0.5 leaves 0.48. The counter starts at 0,
    // so the first wolf comes without a delay.
    delayCounter += animalDelay;
    ++animalCount;
    Spawner::AnimalRequest request;
    request.attributes = {{"type", "wolf"},
                          {"startProtected", animalCount > 1},
                          {"overrideProtect", true},
                          {"doNotHide", true}};
    request.speed = order_.animalSpeed;
    request.autoAdd = true;
    if (auto wolf = std::dynamic_pointer_cast<Wolf>(spawner->createAnimal(request)))
        animals[wolf->id()] = std::move(wolf);
}

bool Order::uncoverOne() {
    std::vector<Wolf*> out;
    // Waiting wolves are passed over, so the one opened is already out where the player can reach
    // it.
    for (const auto& [id, wolf] : animals)
        if (wolf && wolf->alive() && wolf->phase != AnimalPhase::Waiting) out.push_back(wolf.get());
    if (out.empty()) return false;
    const auto pick = tessomar::ctx().platform.randomInt(0, static_cast<long>(out.size()) - 1);
    out[static_cast<std::size_t>(pick)]->unprotect();
    return true;
}

void Order::animalDead(const AnimalDead& event) {
    --remainingAnimals;
    // Removed before uncoverOne, so the dead wolf cannot be drawn.
    if (event.animal) animals.erase(event.animal->id());
    sendAnimalCount(remainingAnimals);
    if (remainingAnimals <= 0) {
        stopLevel(LevelStatus::Finish);
        return;
    }
    if (!uncoverOne()) uncoverNext = true;
}

}  // namespace pb
