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

// A seeded monkey on a headless level. Its hand puts up to five fingers down
// at once, inside and outside the content area, under fresh and reused touch
// ids, moves, lifts and cancels them, suspends and resumes the application and
// presses the back key. The level spawns and kills test animals (tap and swipe
// targets, potential mistakes, attached holders, birds leaving tap boxes),
// leaves rogue corpses and debris, pauses, disables its gestures, ends and
// starts again, purges, heals and hurts the player; now and then an animal
// does one of those from inside a gesture's callback. Every frame it checks
// the gesture rules; the first broken one ends the run.
//
// The level draws from the platform's generator and the hand from its own, so
// a recorded run played back (the hand resting) must give the same trace.
struct MonkeyRun {
    std::uint64_t seed = 1;
    int frames = 2000;
    platform::DeviceProfile device = platform::DeviceProfile::tablet();
    std::filesystem::path recordFile;  // the hand's input, written down
    std::filesystem::path replayFile;  // played back in place of the hand
};

MonkeyResult runMonkey(const MonkeyRun& run);

}  // namespace pbtest
