#pragma once

namespace pb {

// The two mistake marks vibrate the device once each when the option is on;
// start-up and the options screen copy the saved choice here.
struct GestureMistake {
    static inline bool vibrate = false;
};
struct HiddenMistake {
    static inline bool vibrate = false;
};

}  // namespace pb
