/*
 * Wraps the level base with what a timed challenge adds. `superChallenge` copies the definition
 * and prepares the fields before it sets up the base. Starting and stopping each do the
 * challenge's part first, with a hook for the kind, and then hand over to the base, which flips
 * `levelStarted`. In between, unpaused frames send the clock and run the kind's `updateChallenge`.
 */
#include "game/levels/ChallengeLevel.h"

#include "App.h"
#include "config/Config.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalOptions.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Rectangle.h"

namespace pb {

// Its top left corner lies half a screen left of and above (160, 100): a `halfWidth` of 180 puts
// the left edge at x = -20.
std::shared_ptr<tessomar::Rectangle> ChallengeLevel::screenCover(const tessomar::Colour& colour) {
    auto& game = app();
    const auto& screen = game.config.hud.screen;
    return tessomar::Rectangle::create(
        {.width = screen.width,
         .height = screen.height,
         .display = {.group = &game.groups[Layer::Night],
                     .anchor = "tl",
                     .position = {160 - screen.halfWidth, 100 - screen.halfHeight},
                     .opacity = 0,
                     .color = colour}});
}

void ChallengeLevel::sendAnimalCount(int count) {
    tessomar::ctx().bus.send(SetAnimalCount{.count = count});
}

// Null when the options bring none and the table lacks the id; `superChallenge` and `fieldsOf`
// then stay with defaults.
const ChallengeDefinition* ChallengeLevel::definitionOf(const ChallengeOptions& o) {
    return o.definition ? o.definition : app().config.challenges.find(o.id);
}

void ChallengeLevel::superChallenge(const ChallengeOptions& o, int animalCount) {
    if (const ChallengeDefinition* definition = definitionOf(o)) challenge = *definition;
    // Set even when no definition was found, since `title` builds its key from it.
    challenge.id = o.id;
    id = o.id;
    // A challenge has no difficulty: its fields are read as they are written.
    levelFields_.name = o.id;
    levelFields_.tutorial = challenge.tutorial;
    if (challenge.music) levelFields_.music = *challenge.music;
    // Handing over `fields` keeps the base from reading them out of the record, unless the level
    // already holds a definition of its own.
    super({.player = o.player,
           .definition = challenge.record,
           .fields = &levelFields_,
           .environment = o.environment,
           .kinds = o.kinds,
           .tutorials = o.tutorials});
    sendAnimalCount(animalCount);
    tessomar::ctx().bus.send(SetTime{.time = 0});
}

std::shared_ptr<AnimalInterface> ChallengeLevel::createStartAnimals(const std::string& preset,
                                                                    const StartAnimals& entry,
                                                                    double speed) {
    const auto& presets = app().config.game.animals.presets;
    const auto it = presets.find(preset);
    if (it == presets.end()) return nullptr;  // the table's loader refuses these
    Spawner::AnimalRequest request;
    request.speed = speed;
    request.spawnPoint = entry.spawnPoint;
    request.autoAdd = true;
    request.attributes = AnimalOptions::presetRecord(it->second);
    // The entry wins over the preset: {a: 1, b: 2} with an entry of {b: 3} gives {a: 1, b: 3}.
    for (const auto& [key, value] : entry.attributes.items()) request.attributes[key] = value;
    std::shared_ptr<AnimalInterface> last;
    // A failed creation is skipped and leaves `last` at the animal before it; a count of 0 returns
    // null.
    for (int i = 0; i < entry.count; ++i)
        if (auto animal = spawner->createAnimal(request)) last = std::move(animal);
    return last;
}

std::string ChallengeLevel::title() const {
    return tessomar::translate(ChallengeDefinition::titleKey(challenge.id));
}

void ChallengeLevel::showChallengeTutorial() {
    showTutorial(challenge.tutorial, title());
}

void ChallengeLevel::startLevel() {
    if (levelStarted) return;
    animalDead_ = tessomar::ctx().bus.on<AnimalDead>(callback<ChallengeLevel>(
        [](ChallengeLevel& level, const AnimalDead& event) { level.animalDead(event); }));
    if (challenge.music)
        MusicPlayer::play(*challenge.music, {.loops = -1});
    else
        MusicPlayer::stop();
    // Runs with deaths already heard but `levelStarted` still false.
    beforeStart();
    Level::startLevel();
}

void ChallengeLevel::stopLevel(LevelStatus status) {
    if (!levelStarted) return;
    // Dropped first, so deaths during the hook and the base's stop no longer reach the kind.
    animalDead_.reset();
    MusicPlayer::stop();
    beforeStop();
    Level::stopLevel(status);
}

void ChallengeLevel::updateLevel(const Frame& frame) {
    // The base has already added this frame to `time`, so the clock sent below includes it.
    if (frame.paused) return;
    tessomar::ctx().bus.send(SetTime{.time = time});
    updateChallenge(frame);
}

}  // namespace pb
