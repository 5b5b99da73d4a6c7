#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/Display.h"

namespace pb {

// The 27 full-screen display layers, bottom to top. Every display object of
// the game lives in one of them.
class Groups {
public:
    static constexpr std::array<std::string_view, 27> kNames = {
        "background",  "level",      "machineSteam", "foreground",    "menu",           "tutorial",
        "deadAnimals", "birds",      "attachments",  "hives",         "gestures",       "blood",
        "hand",        "fartClouds", "mistakes",     "explosionMask", "explosionParts", "explosion",
        "vignette",    "splatter",   "night",        "hud",           "windows",        "borders",
        "fader",       "debug",      "securityTouch"};

    // Creates the layers in order inside `stage`.
    void create(platform::Group& stage);
    // Removes every layer from the display.
    void removeAll();
    bool created() const { return created_; }

    // nullptr for an unknown name or before `create`.
    platform::Group* get(std::string_view name) const;
    platform::Group& operator[](std::string_view name) const;

private:
    std::array<std::shared_ptr<platform::Group>, 27> layers_{};
    bool created_ = false;
};

}  // namespace pb
