/*
 * Sends prepared waves one at a time, the next only when as many animals have been killed as the
 * current one holds. The level's total is summed from all the waves up front, so it finishes on
 * the last kill.
 */
#include "game/levels/Waves.h"

#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"

namespace pb {

std::shared_ptr<Waves> Waves::create(const ChallengeOptions& o) {
    auto self = make<Waves>();
    self->waves_ = fieldsOf<WavesFields>(o);
    for (const auto& wave : self->waves_.waves)
        self->remainingAnimals += static_cast<int>(wave.size());
    self->superChallenge(o, self->remainingAnimals);
    self->showChallengeTutorial();
    return self;
}

void Waves::beforeStart() {
    sendWave(1);
}

void Waves::sendWave(int n) {
    // A number outside the list is ignored and leaves the current wave and its count as they were.
    if (n < 1 || n > static_cast<int>(waves_.waves.size())) return;
    waveId = n;
    const auto& wave = waves_.waves[static_cast<std::size_t>(n - 1)];
    waveAnimalCount = static_cast<int>(wave.size());
    for (const auto& entry : wave) {
        Spawner::AnimalRequest request;
        request.attributes = entry.attributes;
        request.speed = entry.animalSpeed;
        request.spawnPoint = entry.spawnPoint;
        request.autoAdd = true;
        spawner->createAnimal(request);
    }
}

void Waves::animalDead(const AnimalDead&) {
    --remainingAnimals;
    --waveAnimalCount;
    sendAnimalCount(remainingAnimals);
    // The total is tested first, so the last kill finishes the level instead of asking for another
    // wave.
    if (remainingAnimals <= 0)
        stopLevel(LevelStatus::Finish);
    else if (waveAnimalCount <= 0)
        sendWave(waveId + 1);
}

}  // namespace pb
