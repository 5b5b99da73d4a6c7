#pragma once

namespace tessomar {

// The sound catalogue and its playback. (Start-up's part so far: the master
// volume and the teardown at exit.)
class Sound {
  public:
    static void setGlobalVolume(double volume);
    static double globalVolume();
    // Stops all audio and unloads every sound.
    static void tearDown();
};

}  // namespace tessomar
