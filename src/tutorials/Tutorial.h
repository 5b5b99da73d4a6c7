#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/Frame.h"
#include "hud/Window.h"

namespace pb {

// The base of the lesson windows a level opens before play. The level drives
// the open lesson with its own frame, and starts once the window has gone.
class Tutorial : public Window {
public:
    struct Options {
        nlohmann::json levelId;  // the level number or the challenge id
        bool glitch = false;     // the run's glitch look
        std::optional<std::string> title;
        std::function<void()> onWindowIn;
        std::function<void()> onWindowOut;
    };

    // The level's frame, paused frames included.
    virtual void enterFrame(const Frame& frame) { (void)frame; }
    // The OK button, or the back key while it shows: the window goes.
    virtual void actionPerformed() { hide(); }
};

}  // namespace pb
