#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/Names.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace tnt {
class TntTransition;
}

namespace pb {

// A thermometer's look: the boss fight's, or the lesson's at half size.
enum class ThermometerSize { Big, Small };

}  // namespace pb

template <>
struct platform::EnumNames<pb::ThermometerSize> {
    static constexpr std::string_view what = "thermometer size";
    static constexpr std::array<std::string_view, 2> names = {"big", "small"};
};

namespace pb {

class Vignette;

// How close a held overheating armadillo is to boiling over: a tube whose
// liquid rises with the heat. Past the steam threshold it rattles, a warning
// sign pulses and the screen's edges glow red. It slides down into view at
// the top of the screen when shown and back up out of it when hidden.
class Thermometer : public tessomar::Object {
public:
    struct Options {
        ThermometerSize size =
            ThermometerSize::Big;           // small: tubes at half size, the sign at its own
        platform::Group* group = nullptr;   // default: the layer "hud"
        tessomar::vec2 position{275, -30};  // out of view
        double rotation = 0;
        double opacity = 1;
    };

    static constexpr tessomar::vec2 kShown{275, 30};
    static constexpr tessomar::vec2 kHidden{275, -30};

    static std::shared_ptr<Thermometer> create(const Options& options);

    void show() { setVisibility(true); }
    void hide() { setVisibility(false); }
    void setVisibility(bool visible);
    // 0 cold to 1 overheated: the liquid's level.
    void setValue(double value);
    // The level, and past the steam threshold the rattle, sign and glow.
    void overheat(double value);
    // The level, with the rattle, sign and glow gone.
    void cooldown(double value);
    void setPosition(const tessomar::vec2& position);
    void setOpacity(double opacity);
    void hideVignette();

    double rotation = 0;
    bool visible = false;
    std::shared_ptr<tessomar::Sprite> background, foreground, warning;
    std::shared_ptr<Vignette> vignette;
    platform::Group& group() { return *group_; }

private:
    void turn(double degrees);

    std::shared_ptr<platform::Group> group_;
    tessomar::Slot<tnt::TntTransition> slide_;
};

}  // namespace pb
