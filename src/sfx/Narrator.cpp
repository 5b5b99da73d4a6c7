#include "sfx/Narrator.h"

#include <cstdint>

#include "tessomar/Sound.h"

namespace pb {

namespace {

struct State {
    std::uint64_t session = 0;
    bool muted = false;
    int speaking = 0;
};

// One copy for the whole application, started afresh with the sound module.
State& state() {
    static State s;
    if (const auto session = tessomar::Sound::session(); s.session != session) s = State{session};
    return s;
}

void lineEnded() {
    auto& s = state();
    if (s.speaking > 0 && --s.speaking == 0) tessomar::Sound::setGroupVolume("game", 1);
}

}  // namespace

void Narrator::say(const std::string& id) {
    auto& s = state();
    if (s.muted) return;
    if (s.speaking == 0) tessomar::Sound::setGroupVolume("game", kDuckVolume);
    ++s.speaking;
    const auto session = s.session;
    // Every line completes, even one that found no channel, so the game
    // group always comes back.
    try {
        tessomar::Sound::create("narrator_" + id, {.onSoundComplete = [session](const auto&) {
                                    if (state().session == session) lineEnded();
                                }});
    } catch (...) {
        lineEnded();
        throw;
    }
}

void Narrator::mute() {
    state().muted = true;
}
void Narrator::unmute() {
    state().muted = false;
}
bool Narrator::muted() {
    return state().muted;
}
int Narrator::speaking() {
    return state().speaking;
}

}  // namespace pb
