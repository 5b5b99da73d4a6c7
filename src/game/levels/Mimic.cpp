/*
 * Runs a loop of window, release and kills for each wave. createWave extends the row and opens the
 * window, windowOut releases one animal for each place in the row, and animalDead opens the next
 * kind or, once the row is done, starts the next wave or finishes. animalTypes grows across waves,
 * while animals and waveProgress belong to the current one.
 */
#include "game/levels/Mimic.h"

#include <algorithm>
#include <iterator>

#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/Animal.h"
#include "game/animals/AnimalEvents.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"
#include "tutorials/MimicWindow.h"

namespace pb {

std::shared_ptr<Mimic> Mimic::create(const ChallengeOptions& o) {
    auto self = make<Mimic>();
    self->mimic_ = fieldsOf<MimicFields>(o);
    self->superChallenge(o, 0);
    // The first window is the lesson: no other is shown.
    MusicPlayer::play("music_ambient");
    self->createWave(1);
    return self;
}

std::string Mimic::drawKind() const {
    const auto n = static_cast<long>(std::size(kKinds));
    return kKinds[tessomar::ctx().platform.randomInt(0, n - 1)];
}

void Mimic::createWave(int n) {
    auto& bus = tessomar::ctx().bus;
    waveId = n;
    // Wave 1 has three animals and wave 6 has eight, matching the one kind added to the row each
    // wave.
    waveTarget = n + kFirstWave - 1;
    remainingAnimals = waveTarget;
    waveProgress = 0;
    sendAnimalCount(remainingAnimals);
    if (n == 1) {
        // The opening kinds are all different, so kFirstWave must not exceed the number of kinds
        // or this loop would never end.
        while (static_cast<int>(animalTypes.size()) < kFirstWave) {
            const std::string kind = drawKind();
            if (std::find(animalTypes.begin(), animalTypes.end(), kind) == animalTypes.end())
                animalTypes.push_back(kind);
        }
    } else {
        // Later kinds may repeat, but never directly after themselves.
        std::string kind = drawKind();
        while (!animalTypes.empty() && kind == animalTypes.back()) kind = drawKind();
        animalTypes.push_back(kind);
    }
    bus.send(SetPauseVisible{.visible = false});
    ownFirst(mimicWindow, MimicWindow::create(
                              {.title = title(),
                               .animals = animalTypes,
                               .onWindowOut = callback<Mimic>([](Mimic& m) { m.windowOut(); })}));
}

void Mimic::windowOut() {
    // Makes a repeated call harmless: the wave is released once for each window.
    if (!mimicWindow) return;
    mimicWindow.clear();
    tessomar::ctx().bus.send(SetPauseVisible{.visible = true});
    // Only the first window starts the level; it keeps running behind the later ones, and so does
    // the clock.
    if (waveId == 1) startLevel();
    animals.clear();
    for (std::size_t i = 0; i < animalTypes.size(); ++i) {
        Spawner::AnimalRequest request;
        request.attributes = {{"type", animalTypes[i]},
                              {"doNotHide", true},
                              {"doNotProtect", true},
                              {"invulnerable", true}};
        request.speed = mimic_.animalSpeed;
        // In the order of the row, the first at once.
        request.delay = kRelease * static_cast<double>(i);
        request.autoAdd = true;
        animals.push_back(std::dynamic_pointer_cast<Animal>(spawner->createAnimal(request)));
    }
    // All animals enter invulnerable, so the first kind is opened once the whole row exists.
    setVulnerable(animalTypes.front());
}

void Mimic::setVulnerable(const std::string& kind) {
    // Opens by kind, not by place: in fox, rabbit, wolf, fox both foxes can be hit at the first
    // step, and either kill counts.
    for (const auto& animal : animals)
        if (animal && animal->alive()) animal->setVulnerable(animal->type == kind);
}

void Mimic::updateLevel(const Frame& frame) {
    // The level base keeps the clock while the game runs; paused, it runs on here.
    if (frame.paused) time += frame.dt;
    tessomar::ctx().bus.send(SetTime{.time = time});
}

void Mimic::animalDead(const AnimalDead&) {
    --remainingAnimals;
    sendAnimalCount(remainingAnimals);
    if (remainingAnimals > 0) {
        ++waveProgress;
        // waveProgress is the index of the next kind: after the first kill of a wave it is 1, the
        // second place in the row.
        setVulnerable(animalTypes[static_cast<std::size_t>(waveProgress)]);
        return;
    }
    if (waveId >= kWaves) {
        stopLevel(LevelStatus::Finish);
        return;
    }
    own(tnt::newTimer(1000, callback<Mimic>([](Mimic& m, const tnt::TimerEvent&) {
                          m.createWave(m.waveId + 1);
                      })));
}

}  // namespace pb
