#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "hud/Window.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Button;
class WoodText;
struct ChallengeDefinition;

// A challenge's card: its picture, the player's best, the result each medal
// asks for and Start. It unlocks the grid's tiles as it starts to hide.
class ChallengeWindow : public Window {
public:
    struct Options {
        std::string id;
        bool autoDestroy = false;
        std::function<void(const std::string& id)> onStart;
    };

    static std::shared_ptr<ChallengeWindow> create(const Options& options);

    // A result as the card writes it: the points, or the time with
    // hundredths; "-" for none (0 or less).
    static std::string resultText(const ChallengeDefinition& challenge, double result);

    // Sends "unlockChallenges", then hides (a second hide only sends again).
    void hideWindow();

    WoodText& best() const { return *best_; }
    WoodText& threshold(int i) const { return *thresholds_[static_cast<std::size_t>(i)]; }
    Button& startButton() const { return *start_; }

private:
    std::shared_ptr<tessomar::Sprite> frame_, picture_, wreath_;
    std::shared_ptr<WoodText> best_;
    std::array<std::shared_ptr<tessomar::Sprite>, 3> medals_;
    std::array<std::shared_ptr<WoodText>, 3> thresholds_;
    std::shared_ptr<Button> start_;
};

}  // namespace pb
