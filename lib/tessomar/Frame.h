#pragma once

namespace tessomar {

// What an owner drives a child with each frame: the frame event's time and dt
// (seconds) and whether the game is paused.
struct Frame {
    double time = 0;
    double dt = 0;
    bool paused = false;
};

}  // namespace tessomar
