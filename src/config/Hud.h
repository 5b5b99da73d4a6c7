#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/DataFile.h"
#include "config/Field.h"

namespace pb {

// A wood-text style: the letters' fill and the border around them.
struct WoodTextStyle {
    tessomar::Colour fill;
    tessomar::Colour border;
    static constexpr auto fields() {
        return std::tuple{field("fill", &WoodTextStyle::fill),
                          field("border", &WoodTextStyle::border)};
    }
};

// One border copy of a Japanese wood text, shifted by this fraction of the text size.
struct WoodTextShadow {
    Vec2 factorOffset;
    static constexpr auto fields() {
        return std::tuple{field("factorOffset", &WoodTextShadow::factorOffset)};
    }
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
    struct Framerate {
        double target = 0;
        double timeWindow = 0;
        double growth = 0;
        static constexpr auto fields() {
            return std::tuple{field("target", &Framerate::target),
                              field("timeWindow", &Framerate::timeWindow),
                              field("growth", &Framerate::growth)};
        }
    } framerate;
    struct Screen {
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
        // Only the phone test is read; the rest is measured at start-up.
        static constexpr auto fields() {
            return std::tuple{field("phoneMaxDiagonal", &Screen::phoneMaxDiagonal),
                              field("phoneFontSizeModifier", &Screen::phoneFontSizeModifier)};
        }
    } screen;
    struct Fader {
        double fadeInDuration = 0;
        double fadeOutDuration = 0;
        static constexpr auto fields() {
            return std::tuple{field("fadeInDuration", &Fader::fadeInDuration),
                              field("fadeOutDuration", &Fader::fadeOutDuration)};
        }
    } fader;
    struct Vignette {
        double width = 0;
        double intensity = 0;
        static constexpr auto fields() {
            return std::tuple{field("width", &Vignette::width),
                              field("intensity", &Vignette::intensity)};
        }
    } vignette;
    struct Buttons {
        double tabletScale = 0;
        static constexpr auto fields() {
            return std::tuple{field("tabletScale", &Buttons::tabletScale)};
        }
    } buttons;
    // Every key besides the fonts and shadows is a style (read by its own reader).
    struct WoodText {
        std::string font;
        std::string outline;
        std::map<std::string, std::vector<WoodTextShadow>> shadows;
        std::map<std::string, WoodTextStyle> styles;  // "dark", "light", ...
        static constexpr auto fields() {
            return std::tuple{field("font", &WoodText::font), field("outline", &WoodText::outline),
                              field("shadows", &WoodText::shadows)};
        }
    } woodText;
    struct Mistake {
        double animationTime = 0;
        Vec2 offset;
        tessomar::Range rotation;
        double astonishmentDuration = 0;
        static constexpr auto fields() {
            return std::tuple{field("animationTime", &Mistake::animationTime),
                              field("offset", &Mistake::offset),
                              field("rotation", &Mistake::rotation),
                              field("astonishmentDuration", &Mistake::astonishmentDuration)};
        }
    } mistake;

    static constexpr auto fields() {
        return std::tuple{
            group("framerate", &HudConfig::framerate), group("screen", &HudConfig::screen),
            group("fader", &HudConfig::fader),         group("vignette", &HudConfig::vignette),
            group("buttons", &HudConfig::buttons),     group("woodText", &HudConfig::woodText),
            group("mistake", &HudConfig::mistake)};
    }
};

void read(const Node& node, HudConfig::WoodText& out);

HudConfig loadHud(const nlohmann::json& table, const std::string& file,
                  const HudEnvironment& environment);

}  // namespace pb
