#pragma once

#include <string>

namespace pb {

// The announcer's voice: `say` plays the catalogue sound "narrator_" + id.
// While any line speaks, the sound group "game" plays at a lower volume so the
// voice stands out; the last line to end brings it back.
class Narrator {
public:
    static constexpr double kDuckVolume = 0.75;

    static void say(const std::string& id);
    static void mute();
    static void unmute();

    static bool muted();
    // Lines speaking now.
    static int speaking();
};

}  // namespace pb
