#pragma once

#include <memory>

#include "hud/Window.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class SmallButton;
class WoodText;

// Explains a locked challenge tile: so many bronze medals, an arrow, the tile
// with an open padlock. Every way of closing it unlocks the grid's tiles as
// it starts to hide.
class UnlockChallengeTutorial : public Window {
public:
    struct Options {
        int neededMedals = 0;
        bool autoDestroy = false;
    };

    static std::shared_ptr<UnlockChallengeTutorial> create(const Options& options);

    // Sends "unlockChallenges", then hides (a second hide only sends again).
    void hideWindow();

    SmallButton& okButton() { return *okButton_; }
    WoodText& count() { return *count_; }

private:
    std::shared_ptr<WoodText> count_;
    std::shared_ptr<tessomar::Sprite> medal_, arrow_, background_, lock_;
    std::shared_ptr<SmallButton> okButton_;
};

}  // namespace pb
