#include "game/levels/ArcadeLevel.h"

#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "game/stats/LevelStats.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"

namespace pb {

void ArcadeLevel::superArcade(const ArcadeOptions& options) {
    number = options.id;
    id = options.id;
    difficulty = options.difficulty;
    penalties = options.penalties;
    super(options.level);
    stats = LevelStats::create({.difficulty = difficulty, .levelId = id});
}

void ArcadeLevel::startLevel() {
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

void ArcadeLevel::stopLevel(LevelStatus status) {
    auto& bus = tessomar::ctx().bus;
    if (levelStarted && status == LevelStatus::Finish && number == kFlowerLevel)
        bus.send(UnlockBadge{.id = "flower"});
    bus.send(SetComboTubeVisible{.visible = false});
    MusicPlayer::stop();
    Level::stopLevel(status);
}

void ArcadeLevel::onDestroy() {
    tessomar::ctx().bus.send(SetComboTubeVisible{.visible = false});
    Level::onDestroy();
    // A record that reported has ended itself; one that has not goes unreported.
    if (stats && stats->alive()) stats->destroy();
    stats.reset();
}

}  // namespace pb
