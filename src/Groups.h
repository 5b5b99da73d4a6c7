#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/Display.h"
#include "platform/Names.h"

namespace pb {

// The 27 full-screen display layers, bottom to top. Every display object of
// the game lives in one of them.
enum class Layer {
    Background,
    Level,
    MachineSteam,
    Foreground,
    Menu,
    Tutorial,
    DeadAnimals,
    Birds,
    Attachments,
    Hives,
    Gestures,
    Blood,
    Hand,
    FartClouds,
    Mistakes,
    ExplosionMask,
    ExplosionParts,
    Explosion,
    Vignette,
    Splatter,
    Night,
    Hud,
    Windows,
    Borders,
    Fader,
    Debug,
    SecurityTouch,
};

}  // namespace pb

template <>
struct platform::EnumNames<pb::Layer> {
    static constexpr std::string_view what = "display layer";
    static constexpr std::array<std::string_view, 27> names = {
        "background",  "level",      "machineSteam", "foreground",    "menu",           "tutorial",
        "deadAnimals", "birds",      "attachments",  "hives",         "gestures",       "blood",
        "hand",        "fartClouds", "mistakes",     "explosionMask", "explosionParts", "explosion",
        "vignette",    "splatter",   "night",        "hud",           "windows",        "borders",
        "fader",       "debug",      "securityTouch"};
};

namespace pb {

class Groups {
public:
    static constexpr const auto& kNames = platform::EnumNames<Layer>::names;

    // Creates the layers in order inside `stage`.
    void create(platform::Group& stage);
    // Removes every layer from the display.
    void removeAll();
    bool created() const { return created_; }

    // nullptr before `create`.
    platform::Group* get(Layer layer) const;
    platform::Group& operator[](Layer layer) const;
    // A layer named in data; nullptr for an unknown name or before `create`.
    platform::Group* byName(std::string_view name) const;

private:
    std::array<std::shared_ptr<platform::Group>, 27> layers_{};
    bool created_ = false;
};

}  // namespace pb
