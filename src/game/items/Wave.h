#pragma once

#include <memory>
#include <string>

#include "game/RogueElement.h"
#include "platform/Display.h"
#include "tessomar/Actions.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"

namespace pb {

// One water ripple: it grows from a point over its duration, fades in over the
// first tenth and out over the last quarter, then removes itself. Its creator
// keeps nothing; the rogue-element tracker drives it, so it stands still while
// the game is paused and goes with the stage.
class Wave : public RogueElement, public tessomar::Actionable {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        std::string animation = "lily";  // "lily" or "rain"
        double duration = 3;             // seconds
        platform::Group* group = nullptr;
    };

    // A handle only: the ripple belongs to the tracker and may be gone already.
    static std::weak_ptr<Wave> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const Frame& frame) override;

    // Timeline actions.
    void grow(const tessomar::TimelineCall& call);
    void fadeIn(const tessomar::TimelineCall& call);
    void fadeOut(const tessomar::TimelineCall& call);
    void end(const tessomar::TimelineCall& call);

    tessomar::vec2 position{0, 0};
    std::shared_ptr<tessomar::Sprite> sprite;

protected:
    const tessomar::ActionTable& actions() const override;
    // Not a release: it leaves the rogue tracker.
    void onDestroy() override;

private:
    std::shared_ptr<tessomar::TimelinePlayer> timeline_;
};

}  // namespace pb
