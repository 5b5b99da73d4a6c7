#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hud/Window.h"

namespace platform {
class KeyValueBox;
}

namespace pb {

class SmallButton;
class WoodText;

// A small sliding window with a light text and a wobbling OK button that hides
// it; touching the dimmed area while it is in hides it too.
class MessageWindow : public Window {
public:
    struct Options {
        std::string text;
        // The window's own, as in Window::Options.
        std::function<void()> onWindowIn;
        std::function<void()> onWindowOut;
        std::function<void()> onHide;
        bool autoDestroy = false;
        std::function<void(const platform::DisplayEvent&)> onFaderTouch;
    };

    static std::shared_ptr<MessageWindow> create(const Options& options);

    WoodText& text() { return *text_; }
    SmallButton& okButton() { return *ok_; }

private:
    std::shared_ptr<WoodText> text_;
    std::shared_ptr<SmallButton> ok_;
};

// After a save the player asked for: when it failed, the player is told (the
// box keeps the changes and retries) and `then` runs once the message is
// gone; else `then` runs at once.
void afterChosenSave(const platform::KeyValueBox& box, std::function<void()> then);

}  // namespace pb
