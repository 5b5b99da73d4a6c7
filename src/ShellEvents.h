#pragma once

#include "tessomar/Events.h"

// Bus events of the application shell.
namespace pb {

// The rogue elements' events belong to the framework, whose debris and
// emitters take part.
using AddRogueElement = tessomar::AddRogueElement;
using RemoveRogueElement = tessomar::RemoveRogueElement;
using PurgeRogueElements = tessomar::PurgeRogueElements;

// The Game scene's pause: everything that stands still during a pause hears it.
struct GamePause {
    static constexpr auto name = "gamePause";
    bool status = false;
};

// Shows (true) or hides the on-screen frame-rate meter.
struct SetFpsVisible {
    static constexpr auto name = "setFpsVisible";
    bool status = false;
};

}  // namespace pb
