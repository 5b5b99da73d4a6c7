#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hud/Button.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "tessomar/Object.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Sprite.h"
#include "tnt/TntTimer.h"
#include "tnt/TntTransition.h"

namespace pb {

class WoodText;

// A titled menu panel with up to five wide buttons over an overlay that
// catches every touch. The back key runs the action of the marked button; of
// several open modal windows the newest answers it. Its owners replace the
// title and buttons as they move between pages.
class ModalWindow : public tessomar::Object {
public:
    struct ButtonEntry {
        Button::Options button;   // placed in the panel group unless it names its own group
        bool backAction = false;  // the back key runs this button's action
        std::optional<tessomar::vec2> position;  // default: the layout's place
    };
    struct Options {
        bool overlay = false;  // dark; else transparent, catching touches all the same
        std::optional<std::string> title;
        double titleSize = 23;
        std::vector<ButtonEntry> buttons;
        double delay = 0;     // seconds before the panel shows; the overlay is there at once
        bool visible = true;  // false on a phone: off the right edge until `show`
    };

    static std::shared_ptr<ModalWindow> create() { return create(Options{}); }
    static std::shared_ptr<ModalWindow> create(const Options& options);

    void setTitle(const std::string& title);
    void setButtons(const std::vector<ButtonEntry>& buttons);
    void disableButtons();
    // Slides the panel to its place.
    void show();
    // The hardware back key; true when it took it.
    bool key(platform::KeyEvent& event);

    platform::Group& group() { return *group_; }
    platform::Group& overlayGroup() { return *overlayGroup_; }
    tessomar::Rectangle& overlay() { return *overlay_; }
    tessomar::Sprite& panel() { return *panel_; }
    WoodText& title() { return *title_; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    // Where the panel group rests.
    tessomar::vec2 panelPosition() const { return panelPosition_; }
    bool hasBackAction() const { return static_cast<bool>(backAction_); }

protected:
    // Drops the back action, which holds a caller's callback.
    void onDestroy() override;

private:
    std::shared_ptr<platform::Group> overlayGroup_, group_;
    std::shared_ptr<tessomar::Rectangle> overlay_;
    std::shared_ptr<tessomar::Sprite> panel_;
    std::shared_ptr<WoodText> title_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::function<void()> backAction_;
    tessomar::vec2 panelPosition_{0, 0};
    bool phone_ = false;
    std::shared_ptr<tnt::TntTimer> delay_;
    tessomar::Slot<tnt::TntTransition> slide_;
};

}  // namespace pb
