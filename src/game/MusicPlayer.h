#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tessomar/EventBus.h"
#include "tessomar/Sound.h"

namespace pb {

// The one background track of the game. Asking for the track that plays
// changes nothing, so menu scenes keep one music across their switches; a new
// name stops the old track (it fades out as the new one fades in). A track
// that ended by itself is no longer current, so asking for it again plays it.
// Its state is the game's (one player in `app()`); it pauses with the game.
class MusicPlayer {
public:
    MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // The game's entry points (they act on the running game's player).
    static void play(const std::string& name, const tessomar::Sound::Options& options = {});
    static void stop(std::optional<double> fade = std::nullopt);

    void playTrack(const std::string& name, const tessomar::Sound::Options& options);
    void stopTrack(std::optional<double> fade);
    // The name of the track that plays, if any.
    std::optional<std::string> currentName() const;
    tessomar::Sound* current() const;

private:
    // The current track while it can still be stopped or paused.
    bool hasTrack() const;

    std::shared_ptr<tessomar::Sound> track_;
    std::optional<std::string> name_;
    // Its handler captures `this`: the token is a member, so it goes with the
    // player, which `App` owns for the whole run. The player is no Object on
    // purpose: made with the App, it would draw the first ids and shift every
    // object id a console trace shows.
    tessomar::Subscription gamePause_;
};

}  // namespace pb
