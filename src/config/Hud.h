#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/DataFile.h"

namespace pb {

// A wood-text style: the letters' fill and the border around them.
struct WoodTextStyle {
    tessomar::Colour fill;
    tessomar::Colour border;
};

// One border copy of a Japanese wood text, shifted by this fraction of the text size.
struct WoodTextShadow {
    Vec2 factorOffset;
};

// What the HUD table measures on the running device when it is built.
struct HudEnvironment {
    double contentWidth = 320;
    double contentHeight = 200;
    double screenDiagonal = 0;  // inches, from the device's pixel size and dpi
};

// The HUD tuning table: screen size and phone test, frame-rate regulation,
// fades, the screen-edge vignette, button scale, wood texts, mistake markers.
// Computed once at start-up and never changed.
struct HudConfig {
    struct {
        double target = 0;
        double timeWindow = 0;
        double growth = 0;
    } framerate;
    struct {
        double width = 0;
        double height = 0;
        double halfWidth = 0;
        double halfHeight = 0;
        bool isPhone = false;
        double fontSizeModifier = 1;
        // The phone test: a diagonal of at most this many inches is a phone,
        // whose wide-button texts and modal titles grow by the factor.
        double phoneMaxDiagonal = 0;
        double phoneFontSizeModifier = 0;
    } screen;
    struct {
        double fadeInDuration = 0;
        double fadeOutDuration = 0;
    } fader;
    struct {
        double width = 0;
        double intensity = 0;
    } vignette;
    struct {
        double tabletScale = 0;
    } buttons;
    struct {
        std::string font;
        std::string outline;
        std::map<std::string, std::vector<WoodTextShadow>> shadows;
        std::map<std::string, WoodTextStyle> styles;  // "dark", "light", ...
    } woodText;
    struct {
        double animationTime = 0;
        Vec2 offset;
        tessomar::Range rotation;
        double astonishmentDuration = 0;
    } mistake;
};

HudConfig loadHud(const nlohmann::json& table, const std::string& file,
                  const HudEnvironment& environment);

}  // namespace pb
