#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace sounds {

// One file to make: a catalogue key, one of its variations, and whether the
// game repeats it without a break.
struct Request {
    std::string key;
    std::string suffix;
    int variation = 0;  // 0-based position in the key's variation list
    bool seamless = false;
};

// Short effects: animals, weapons, interface, stage items, the machine, the handheld look.
synth::Wave effect(const Request& request);
// Jingles and music loops, each stage with a mood of its own.
bool isMusic(const std::string& key);
synth::Wave music(const Request& request);
// The narrator's lines and the studio's voice: spoken where espeak-ng is
// there, else a melodic phrase of their own.
synth::Wave voiceLine(const Request& request, bool& spoken);

// Shared by the effects and the music.
synth::Wave chime(const std::vector<double>& midiNotes, double step, double amp = 0.5);
synth::Wave bellHit(double midi, double seconds, double amp);

}  // namespace sounds
