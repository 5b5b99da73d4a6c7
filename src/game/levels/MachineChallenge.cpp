/*
 * Runs the machine level under the challenge's rules by wrapping the base hooks: the clock is
 * blocked and released around them, and stopping a running level first reports a remaining count
 * of 0.
 */
#include "game/levels/MachineChallenge.h"

namespace pb {

std::shared_ptr<MachineChallenge> MachineChallenge::create(
    const ChallengeLevel::ChallengeOptions& o) {
    auto self = make<MachineChallenge>();
    self->isChallenge = true;
    // isChallenge must already be set, since superMachine branches on it.
    self->superMachine(self->challengeOptions(o, {}));
    self->announce(1);
    return self;
}

void MachineChallenge::stopLevel(LevelStatus status) {
    if (!levelStarted) return;
    ChallengeLevel::sendAnimalCount(0);
    ArcadeChallenge::stopLevel(status);
}

void MachineChallenge::onWaveFinished() {
    blockTime = true;
    MachineLevel::onWaveFinished();
}

void MachineChallenge::onPanicFinished() {
    // The next wave's instructions are played on the clock again.
    if (currentWave < static_cast<int>(waves.size())) blockTime = false;
    // Comes after the test because it moves currentWave on: with three waves, a test made after it
    // at the end of wave 2 would see 3 and leave the clock blocked through the last wave.
    MachineLevel::onPanicFinished();
}

}  // namespace pb
