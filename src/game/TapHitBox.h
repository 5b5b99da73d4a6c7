#pragma once

#include <memory>
#include <string>

#include "game/ClaimPriority.h"
#include "game/GestureTarget.h"
#include "game/RogueElement.h"
#include "tessomar/EventBus.h"
#include "tessomar/math/obb.h"
#include "tessomar/math/vec2.h"
#include "tnt/TntTimer.h"

namespace pb {

// A short-lived invisible tap target: it absorbs the taps that land in its box
// for a while, so the taps still hammering at a bird that just died are not
// misses. A rogue element until its timer ends it.
class TapHitBox : public RogueElement, public GestureTarget {
public:
    // What a killed bird leaves behind.
    static constexpr ClaimPriority kDeadBirdPriority = ClaimPriority::tap("deadBird", 4);

    struct Options {
        tessomar::vec2 position;  // the centre
        double width = 0;
        double height = 0;
        double rotation = 0;  // degrees
        ClaimPriority priority = kDeadBirdPriority;
        double duration = 0;  // seconds
        // Scales the height only, as the dead bird's box is drawn.
        double hitBoxSize = 1;
    };
    static std::shared_ptr<TapHitBox> create(const Options& options);

    const ClaimPriority& priority() const { return priority_; }
    const tessomar::obb& hitBox() const { return hitBox_; }

    std::uint64_t targetId() const override { return id(); }
    tessomar::vec2 getPosition() const override { return hitBox_.center; }
    // Counts the tap; absorbing it is all the box is for.
    void hit(Gesture& gesture) override;

protected:
    // Not a release: it leaves the tracker, and its outline goes.
    void onDestroy() override;

private:
    void tapDetected(Gesture& gesture);

    ClaimPriority priority_;
    tessomar::obb hitBox_;
};

}  // namespace pb
