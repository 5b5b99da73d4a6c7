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

}  // namespace pb
