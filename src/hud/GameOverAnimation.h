#pragma once

#include <functional>
#include <memory>

#include "hud/WoodText.h"
#include "platform/Display.h"
#include "tessomar/Object.h"

namespace tnt {
class TntTimer;
class TntTransition;
}  // namespace tnt

namespace pb {

class Dovu;
class Fader;

// The game-over splash: the title and the beaten avatar on its storm cloud
// shrink into place, the game darkens and the jingle plays; 2 s later its
// owner is called back. It runs on pausable timers, so it freezes with the
// game's pause.
class GameOverAnimation : public tessomar::Object {
public:
    using Text = WoodText;

    struct Options {
        std::function<void()> onAnimationEnd;
    };

    static std::shared_ptr<GameOverAnimation> create(const Options& options);
    static std::shared_ptr<GameOverAnimation> create() { return create(Options{}); }

    platform::Group& overlayGroup() { return *overlay_; }
    platform::Group& titleGroup() { return *titleGroup_; }
    std::shared_ptr<Fader> fader;
    std::shared_ptr<Dovu> avatar;
    std::shared_ptr<Text> title;

private:
    std::shared_ptr<platform::Group> overlay_, titleGroup_;
    std::shared_ptr<tnt::TntTransition> zoom_;
    std::shared_ptr<tnt::TntTimer> timer_;
};

}  // namespace pb
