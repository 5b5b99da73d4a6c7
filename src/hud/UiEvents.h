#pragma once

#include <cstdint>
#include <optional>

// Bus events of the interface toolkit.
namespace pb {

// Switches the touch shield on at once, or off three frames later.
struct PreventTouch {
    static constexpr auto name = "preventTouch";
    bool status = false;
};

// Switches off every button of the group (a button without a group answers an
// event without one), so no sibling reacts while a pressed button's action runs.
struct DisableButtons {
    static constexpr auto name = "disableButtons";
    std::optional<std::uint64_t> groupId;
};

// Switches the group on again, once the action it stopped for was cancelled.
struct EnableButtons {
    static constexpr auto name = "enableButtons";
    std::optional<std::uint64_t> groupId;
};

// --- The in-play HUD: the game flow drives it with these alone. ------------

// The whole HUD, and the speed gauge's dial and needle.
struct SetHudVisible {
    static constexpr auto name = "setHudVisible";
    bool visible = true;
};

// Slides the pause button in or out; only a shown button takes touches.
struct SetPauseVisible {
    static constexpr auto name = "setPauseVisible";
    bool visible = true;
};

// The arcade scorer's combo: the tube's wanted fill (0 to 1) and the
// multiplier (1 to the scoring table's maxCombo); either may be left out.
struct SetCombo {
    static constexpr auto name = "setCombo";
    std::optional<double> combo;
    std::optional<int> multiplicator;
};

// The clock, in seconds.
struct SetTime {
    static constexpr auto name = "setTime";
    double time = 0;
};

struct SetScore {
    static constexpr auto name = "setScore";
    long score = 0;
};

// The animals still to kill.
struct SetAnimalCount {
    static constexpr auto name = "setAnimalCount";
    int count = 0;
};

// Heard by the combo tube itself.
struct SetComboTubeVisible {
    static constexpr auto name = "setComboTubeVisible";
    bool visible = true;
};

// Heard by every speed gauge itself: slides it in or out.
struct SetCounterSpeedVisible {
    static constexpr auto name = "setCounterSpeedVisible";
    bool visible = true;
};

// The speedrun's progress, 0 to 1, for the gauge's needle.
struct SetCounterSpeedValue {
    static constexpr auto name = "setCounterSpeedValue";
    double value = 0;
};

// The challenge grid: a tapped tile locks every tile until its window goes.
struct LockChallenges {
    static constexpr auto name = "lockChallenges";
};
struct UnlockChallenges {
    static constexpr auto name = "unlockChallenges";
};

}  // namespace pb
