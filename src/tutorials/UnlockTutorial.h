#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hud/Window.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Button;
class SmallButton;
class WoodText;

// Explains a locked mode or difficulty: the mode, the item that must be
// cleared (stamped "Cleared"), an arrow and the locked item with an open
// padlock. A small window with an OK button; touching the dimmed area around
// it closes it too. The texts come translated from the caller.
class UnlockTutorial : public Window {
public:
    struct Options {
        std::string title;
        std::string requirement;
        std::string locked;
        std::function<void()> onWindowOut;
    };

    static std::shared_ptr<UnlockTutorial> create(const Options& options);

    // Hides the window, as its OK button does.
    void actionPerformed();

    SmallButton& okButton() { return *okButton_; }
    WoodText& title() { return *title_; }

private:
    std::shared_ptr<WoodText> title_, clearedText_;
    std::shared_ptr<Button> requirementButton_, lockedButton_;
    std::shared_ptr<tessomar::Sprite> clearedIcon_, arrow_;
    std::shared_ptr<SmallButton> okButton_;
};

}  // namespace pb
