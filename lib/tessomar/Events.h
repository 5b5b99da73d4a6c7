#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tessomar/Utils.h"

// Bus events the framework itself sends. (EnterFrame lives with Utils.)
namespace tessomar {

class RogueElement;

// An analytics event; only the analytics sink listens.
struct LogEvent {
    static constexpr auto name = "logEvent";
    std::string id;
    nlohmann::json parameters = nlohmann::json::object();
};

// Any module may ask for a pause; only the Game scene decides.
struct RequirePause {
    static constexpr auto name = "requirePause";
    bool status = false;
    bool system = false;
};

// An object that outlives its owner hands itself to the game's tracker.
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

// Destroys every rogue element: sent after each destroyed scene. Emitters
// waiting for their own end hear it too.
struct PurgeRogueElements {
    static constexpr auto name = "purgeRogueElements";
};

// Pauses (true) or resumes every sprite; the Game scene sends it with its pause.
struct SpritePause {
    static constexpr auto name = "spritePause";
    bool status = false;
};

// Every sprite's animation speed becomes its own time scale times this factor.
struct SpriteChangeSpeed {
    static constexpr auto name = "spriteChangeSpeed";
    double timeScale = 1;
};

}  // namespace tessomar
