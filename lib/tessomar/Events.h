#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tessomar/Utils.h"

// Bus events the framework itself sends. (EnterFrame lives with Utils.)
namespace tessomar {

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
