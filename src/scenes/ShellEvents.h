#pragma once

#include <cstdint>
#include <memory>

// Bus events of the application shell.
namespace pb {

class RogueElement;

// An object that outlives its owner hands itself to the tracker.
struct AddRogueElement {
    static constexpr auto name = "addRogueElement";
    std::shared_ptr<RogueElement> element;
};

// Sent by a rogue element's destroy. The id is the one it was stored under.
struct RemoveRogueElement {
    static constexpr auto name = "removeRogueElement";
    RogueElement* element = nullptr;
    std::uint64_t id = 0;
};

// The Game scene's pause: everything that stands still during a pause hears it.
struct GamePause {
    static constexpr auto name = "gamePause";
    bool status = false;
};

// Destroys every rogue element: sent after each destroyed scene.
struct PurgeRogueElements {
    static constexpr auto name = "purgeRogueElements";
};

}  // namespace pb
