#pragma once

// Bus events of the interface toolkit.
namespace pb {

// Switches the touch shield on at once, or off three frames later.
struct PreventTouch {
    static constexpr auto name = "preventTouch";
    bool status = false;
};

}  // namespace pb
