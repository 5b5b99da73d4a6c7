#pragma once

#include <array>
#include <ostream>
#include <string_view>

#include "platform/Names.h"

namespace pb {

// Where an animal is in its life. The base runs the first six; the kinds add
// theirs (the porcupine's and the armadillo's laugh, the bosses' finishing
// flights), so one set serves every kind and a new kind touches no shared file.
enum class AnimalPhase {
    Waiting,  // made, not shown yet (a boss between two showings)
    Showing,  // sliding out
    Idle,
    Hiding,  // sliding back
    Dying,
    Fading,
    Laughing,
    Angry,
    Stomping,
    Flying,
    Falling,
    Exploding,
    Finish,
    Bouncing,
};

}  // namespace pb

template <>
struct platform::EnumNames<pb::AnimalPhase> {
    static constexpr std::string_view what = "animal phase";
    static constexpr std::array<std::string_view, 14> names = {
        "waiting", "showing",  "idle",   "hiding",  "dying",     "fading", "laughing",
        "angry",   "stomping", "flying", "falling", "exploding", "finish", "bouncing"};
};

namespace pb {

// Test failures and developer logs show the name.
inline std::ostream& operator<<(std::ostream& out, AnimalPhase phase) {
    return out << platform::nameOf(phase);
}

}  // namespace pb
