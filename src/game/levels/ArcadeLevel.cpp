/*
 * Adds to a level what the arcade run needs around it. superArcade stores the run's values before
 * it initialises the base level and creates the statistics; startLevel shows the combo tube and
 * starts the music, and stopLevel undoes both. onDestroy sends a level that is still running
 * through stopLevel first.
 */
#include "game/levels/ArcadeLevel.h"

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "game/stats/LevelStats.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"

namespace pb {

void ArcadeLevel::superArcade(const ArcadeOptions& options) {
    number = options.id;
    // Starts equal to number, but ArcadeChallenge::announce replaces it later, while number keeps
    // the value given here.
    id = options.id;
    difficulty = options.difficulty;
    penalties = options.penalties;
    super(options.level);
    // A record that reported has ended itself; one that has not goes unreported.
    stats = own(LevelStats::create({.difficulty = difficulty, .levelId = id}));
}

void ArcadeLevel::startLevel() {
    // A second start would play the music again from the top.
    if (levelStarted) return;
    Level::startLevel();
    tessomar::ctx().bus.send(SetComboTubeVisible{.visible = true});
    if (const std::string* music = readAttribute(fields.music)) {
        tessomar::Sound::Options sound;
        sound.onSoundComplete = callback<ArcadeLevel>(
            [](ArcadeLevel& level, const tessomar::SoundNotice&) { level.onSoundComplete(); });
        MusicPlayer::play(*music, sound);
    }
}

void ArcadeLevel::sendStartAnimals(const std::map<std::string, int>& start, bool prioritary) {
    const auto& presets = app().config.game.animals.presets;
    for (const auto& [preset, count] : start) {
        const auto it = presets.find(preset);
        if (it == presets.end()) {
            tessomar::ctx().utils.softError("[Level] Unknown start animal \"" + preset + "\" in " +
                                            name());
            // One unknown name costs only its own animals; the other presets are still sent.
            continue;
        }
        // Built afresh for each preset, so no attribute carries over from one to the next. An
        // entry with count 3 then calls createAnimal three times with the same request.
        Spawner::AnimalRequest request;
        request.speed = animalSpeed;
        request.autoAdd = true;
        request.prioritary = prioritary;
        request.attributes = AnimalOptions::presetRecord(it->second);
        // Stronger than the badge modifier (a start raccoon never hides on a counter).
        for (const auto& [key, value] :
             spawner->kinds().traits(it->second.type).startAttributes.items())
            request.attributes[key] = value;
        for (int i = 0; i < count; ++i) spawner->createAnimal(request);
    }
}

void ArcadeLevel::stopLevel(LevelStatus status) {
    auto& bus = tessomar::ctx().bus;
    // The badge needs a level that was really running and finished, whereas the tube and the music
    // below are dealt with on any stop, even of a level that never started.
    if (levelStarted && status == LevelStatus::Finish && number == kFlowerLevel)
        bus.send(UnlockBadge{.id = "flower"});
    bus.send(SetComboTubeVisible{.visible = false});
    MusicPlayer::stop();
    Level::stopLevel(status);
}

void ArcadeLevel::onDestroy() {
    // The call is virtual, so a derived level's own stop runs as well; BossLevel, for one, drops
    // its death subscription there.
    if (levelStarted) stopLevel(LevelStatus::Destroy);
    // Needed for a level that never started, which skips stopLevel.
    tessomar::ctx().bus.send(SetComboTubeVisible{.visible = false});
    Level::onDestroy();
}

}  // namespace pb
