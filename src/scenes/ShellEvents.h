#pragma once

// Bus events of the application shell.
namespace pb {

// Destroys every rogue element: sent after each destroyed scene.
struct PurgeRogueElements {
    static constexpr auto name = "purgeRogueElements";
};

}  // namespace pb
