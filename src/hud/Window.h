#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/Names.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tnt/TntTransition.h"

namespace pb {

// A window's panel: the large one, or the small one that closes when the dimmed
// area around it is touched.
enum class WindowPanel { Large, Small };

}  // namespace pb

// The panel's animation in the sprite set "background".
template <>
struct platform::EnumNames<pb::WindowPanel> {
    static constexpr std::string_view what = "window panel";
    static constexpr std::array<std::string_view, 2> names = {"window", "tablet"};
};

namespace pb {

class Fader;

// The base of the sliding panels (message, result, help and information
// windows): a wooden panel that slides up from below the screen, overshoots
// and settles over an overlay that dims what lies beneath and catches every
// touch; hiding slides it back down and clears the overlay.
class Window : public tessomar::Object {
public:
    enum class Phase { None, Showing, Bouncing, Idle, Hiding };

    struct Options {
        std::function<void()> onWindowIn;   // the panel is fully in
        std::function<void()> onWindowOut;  // the panel is out after a hide
        std::function<void()> onHide;       // hiding starts
        bool autoDestroy = false;           // destroyed once out
        // Every phase of every touch on the overlay; the window no longer
        // closes by itself then.
        std::function<void(const platform::DisplayEvent&)> onFaderTouch;
    };

    // Slides in; a window hides once: a second hide does nothing.
    void show();
    void hide();

    Phase phase() const { return phase_; }
    // "showing", "bouncing", "idle", "hiding"; empty before the first show.
    std::string phaseName() const;
    Fader& fader() { return *fader_; }
    platform::Group& overlayGroup() { return *overlayGroup_; }

    // The panel group: subclasses place their content here, in panel coordinates.
    std::shared_ptr<platform::Group> group;
    // The panel sprite, anchored at its top left corner.
    std::shared_ptr<tessomar::Sprite> window;
    double width = 0, height = 0;

    static constexpr double kShownY = 26;
    // The name of a window's panel sprite (this one's or a modal window's) in the
    // display tree: the layout check keeps the window's texts inside it.
    static constexpr const char* kPanelName = "panel";
    static constexpr double kOvershootY = 20;

protected:
    // Set by the subclass before it calls `super`.
    WindowPanel panel = WindowPanel::Large;
    std::optional<double> fadeOpacity;       // the overlay's darkness; black when unset
    platform::Group* parentGroup = nullptr;  // default: the layer "windows"
    bool visible = true;                     // false: the subclass shows it later

    void super(const Options& options);
    // Hooks: the panel became idle; hiding starts.
    virtual void onFullyVisible() {}
    virtual void onHide() {}
    // Every phase of every touch on the panel (not on what lies above it, such
    // as its buttons); the panel keeps the touch from what lies below.
    virtual void onPanelTouch(const tessomar::DisplayEvent&) {}
    // Drops the callers' callbacks and the hold an auto-destroyed window keeps on itself.
    void onDestroy() override;

private:
    void transitionEnd();
    void slideTo(double y, double ms, platform::Easing easing);
    double hiddenY() const;

    Phase phase_ = Phase::None;
    Options options_;
    std::shared_ptr<platform::Group> overlayGroup_;
    std::shared_ptr<Fader> fader_;
    tessomar::Slot<tnt::TntTransition> slide_;
    // A window that destroys itself keeps itself alive until then.
    std::shared_ptr<Window> keepAlive_;
};

}  // namespace pb
