#include "game/levels/DualBoss.h"

#include "game/MusicPlayer.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"

namespace pb {

std::shared_ptr<DualBoss> DualBoss::create(const ChallengeLevel::ChallengeOptions& o) {
    auto self = make<DualBoss>();
    if (const ChallengeDefinition* d = ChallengeLevel::definitionOf(o)) self->challenge = *d;
    self->challenge.id = o.id;
    // The challenge's lesson stands in for the level's intro and lesson.
    self->noTutorial = true;
    self->levelFields_ = LevelFields::fromRecord(self->challenge.record);
    self->levelFields_.name = o.id;
    self->bossAttributes = {{"noFinish", true}};
    self->superBoss({.level = {.player = o.player,
                               .definition = self->challenge.record,
                               .fields = &self->levelFields_,
                               .environment = o.environment,
                               .kinds = o.kinds,
                               .tutorials = o.tutorials}});
    self->id = o.id;
    int count = 0;
    for (const auto& [kind, n] : self->bossDefinition.bosses) count += n;
    ChallengeLevel::sendAnimalCount(count);
    tessomar::ctx().bus.send(SetTime{.time = 0});
    self->showTutorial(self->challenge.tutorial,
                       tessomar::translate(ChallengeDefinition::titleKey(o.id)));
    return self;
}

int DualBoss::livingBosses() const {
    int n = 0;
    for (const auto& [id, boss] : bosses)
        if (boss && boss->alive() && boss->phase != AnimalPhase::Dying) ++n;
    return n;
}

void DualBoss::startLevel() {
    if (levelStarted) return;
    if (challenge.music) MusicPlayer::play(*challenge.music, {.loops = -1});
    BossLevel::startLevel();
    // After the boss level's own handling of a death.
    deaths_ = tessomar::ctx().bus.on<AnimalDead>(
        callback<DualBoss>([](DualBoss& level, const AnimalDead&) {
            ChallengeLevel::sendAnimalCount(level.livingBosses());
        }));
}

void DualBoss::stopLevel(LevelStatus status) {
    if (!levelStarted) return;
    deaths_.reset();
    MusicPlayer::stop();
    BossLevel::stopLevel(status);
}

void DualBoss::updateLevel(const Frame& frame) {
    if (!frame.paused) tessomar::ctx().bus.send(SetTime{.time = time});
    BossLevel::updateLevel(frame);
}

}  // namespace pb
