/*
 * Keeps one sound and its name as a pair that is set and cleared together. The static calls
 * forward to the player in `app()`, and playTrack goes through stopTrack before it creates a new
 * sound.
 */
#include "game/MusicPlayer.h"

#include "App.h"
#include "ShellEvents.h"
#include "config/Debug.h"

namespace pb {

MusicPlayer::MusicPlayer() {
    gamePause_ = tessomar::ctx().bus.on<GamePause>([this](const GamePause& e) {
        if (!hasTrack()) return;
        if (e.status)
            track_->pause();
        else
            track_->resume();
    });
}

void MusicPlayer::play(const std::string& name, const tessomar::Sound::Options& options) {
    app().music->playTrack(name, options);
}

void MusicPlayer::stop(std::optional<double> fade) {
    app().music->stopTrack(fade);
}

bool MusicPlayer::hasTrack() const {
    return track_ && track_->alive();
}

std::optional<std::string> MusicPlayer::currentName() const {
    return hasTrack() ? name_ : std::nullopt;
}

tessomar::Sound* MusicPlayer::current() const {
    return hasTrack() ? track_.get() : nullptr;
}

void MusicPlayer::playTrack(const std::string& name, const tessomar::Sound::Options& options) {
    // Only the name is compared, so new options for the track already playing have no effect.
    if (hasTrack() && name_ == name) return;
    stopTrack(std::nullopt);
    // An ended track is forgotten here, so it plays again.
    track_.reset();
    name_.reset();
    tessomar::ctx().utils.print("[Music] Play " + name);
    // Muting is checked after the old track has been stopped, and leaves no current track or name.
    if (app().config.debug.muteMusic) return;
    track_ = tessomar::Sound::create(name, options);
    name_ = name;
}

void MusicPlayer::stopTrack(std::optional<double> fade) {
    if (!hasTrack()) return;
    tessomar::ctx().utils.print("[Music] Stop " + track_->key());
    // The members are emptied before the stop, so the player already reports no track during it;
    // the local pointer keeps the sound alive until then.
    auto track = std::move(track_);
    track_.reset();
    name_.reset();
    track->stop(fade);
}

}  // namespace pb
