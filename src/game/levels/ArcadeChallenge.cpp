/*
 * Turns an arcade level into a challenge by wrapping its start, stop and update. The order of
 * setup matters: challengeOptions prepares the fields that the underlying initialiser reads, that
 * initialiser runs, and announce then tells the HUD. The boss variant adds a death subscription
 * that lives from start to stop and refreshes the HUD's count.
 */
#include "game/levels/ArcadeChallenge.h"

#include "game/MusicPlayer.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"

namespace pb {

template <class Underlying>
ArcadeLevel::ArcadeOptions ArcadeChallenge<Underlying>::challengeOptions(
    const ChallengeLevel::ChallengeOptions& o, RunModifiers modifiers) {
    if (const ChallengeDefinition* d = ChallengeLevel::definitionOf(o)) challenge = *d;
    challenge.id = o.id;
    // Must be set before the initialiser runs: BossLevel::superBoss reads it to leave out its own
    // intro and lesson.
    this->noTutorial = true;
    this->ownModifiers = std::move(modifiers);
    // Kept in a member because the returned options carry a pointer to it, which has to stay valid
    // after this method returns.
    levelFields_ = LevelFields::fromRecord(challenge.record, this->recordType());
    levelFields_.name = o.id;
    return {.level = {.player = o.player,
                      .definition = challenge.record,
                      .fields = &levelFields_,
                      .environment = o.environment,
                      .kinds = o.kinds,
                      .tutorials = o.tutorials}};
}

template <class Underlying>
void ArcadeChallenge<Underlying>::announce(int count) {
    this->id = challenge.id;
    ChallengeLevel::sendAnimalCount(count);
    tessomar::ctx().bus.send(SetTime{.time = 0});
    this->showTutorial(challenge.tutorial,
                       tessomar::translate(ChallengeDefinition::titleKey(challenge.id)));
}

template <class Underlying>
void ArcadeChallenge<Underlying>::startLevel() {
    // Underlying has a guard of its own, but a second call would restart the music before reaching
    // it.
    if (this->levelStarted) return;
    if (challenge.music) MusicPlayer::play(*challenge.music, {.loops = -1});
    Underlying::startLevel();
}

template <class Underlying>
void ArcadeChallenge<Underlying>::stopLevel(LevelStatus status) {
    // Without this, stopping a level that never started would silence whatever music is playing.
    if (!this->levelStarted) return;
    MusicPlayer::stop();
    Underlying::stopLevel(status);
}

template <class Underlying>
void ArcadeChallenge<Underlying>::updateLevel(const Frame& frame) {
    if (!frame.paused) tessomar::ctx().bus.send(SetTime{.time = this->time});
    Underlying::updateLevel(frame);
}

// --- the bosses ------------------------------------------------------------------

template <class BossKind>
void BossChallenge<BossKind>::superChallenge(const ChallengeLevel::ChallengeOptions& o,
                                             RunModifiers modifiers) {
    const auto options = this->challengeOptions(o, std::move(modifiers));
    this->bossAttributes = {{"noFinish", true}};
    this->superBoss(options);
    // Counted from the definition, which superBoss has just read, as the bosses themselves are
    // only created in startLevel. Two kinds with 1 and 2 bosses give 3.
    int count = 0;
    for (const auto& [kind, n] : this->bossDefinition.bosses) count += n;
    this->announce(count);
}

template <class BossKind>
int BossChallenge<BossKind>::livingBosses() const {
    int n = 0;
    for (const auto& [id, boss] : this->bosses)
        if (boss && boss->alive() && boss->phase != AnimalPhase::Dying) ++n;
    return n;
}

template <class BossKind>
void BossChallenge<BossKind>::startLevel() {
    if (this->levelStarted) return;
    ArcadeChallenge<BossKind>::startLevel();
    // After the boss level's own handling of a death.
    deaths_ = tessomar::ctx().bus.on<AnimalDead>(
        this->template callback<BossChallenge>([](BossChallenge& level, const AnimalDead&) {
            ChallengeLevel::sendAnimalCount(level.livingBosses());
        }));
}

template <class BossKind>
void BossChallenge<BossKind>::stopLevel(LevelStatus status) {
    // Dropped first, so that a death during the stop no longer changes the HUD.
    deaths_.reset();
    ArcadeChallenge<BossKind>::stopLevel(status);
}

// The template bodies are in this file, so each combination used elsewhere needs its line here,
// matching the extern declarations in the header.
template class ArcadeChallenge<BossLevel>;
template class ArcadeChallenge<BearLevel>;
template class ArcadeChallenge<MachineLevel>;
template class BossChallenge<BossLevel>;
template class BossChallenge<BearLevel>;

}  // namespace pb
