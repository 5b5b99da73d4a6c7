#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MonkeyResult.h"
#include "platform/Device.h"

namespace pbtest {

// A seeded monkey over the whole game from its start-up: the real Main, the
// Loading scene, the menu scenes, the Game scene with its pause menu. Its
// hand taps the choices and buttons on the screen and anywhere else, drags
// fingers, presses the back key, suspends and resumes the application and,
// when the game quits, starts it again on the same data folder. Every frame
// it checks that nothing threw, that no display transform is NaN and that
// the live counts (display nodes, timers, transitions, particles) stay bounded.
//
// The hand draws from its own generator: a recorded run played back (the
// hand resting) gives the same console trace.
struct GameMonkeyRun {
    std::uint64_t seed = 1;
    int frames = 3000;
    platform::DeviceProfile device = platform::DeviceProfile::tablet();
    std::filesystem::path recordFile;
    std::filesystem::path replayFile;
    // Set: the game starts on that developer fixture (`--fixture NAME`) instead.
    std::string fixture;
    // The first title goes on to the ending of a hard run, one the player
    // has seen before (so it can be skipped).
    bool ending = false;
};

MonkeyResult runGameMonkey(const GameMonkeyRun& run);

}  // namespace pbtest
