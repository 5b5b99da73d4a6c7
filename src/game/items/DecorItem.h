#pragma once

#include "config/Game.h"
#include "game/ClaimPriority.h"
#include "game/GestureTarget.h"
#include "game/items/StageItem.h"
#include "tessomar/EventBus.h"
#include "tessomar/math/circle.h"

namespace pb {

// A stage item that claims the taps landing in its circle with the lowest
// priority, "decor": any animal under the same tap wins, and a tap that only
// finds decor still counts as a hit, never as a miss.
class DecorItem : public StageItem, public GestureTarget {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("decor", 1);

    std::uint64_t targetId() const override { return id(); }
    tessomar::vec2 getPosition() const override { return hitCircle_.center; }
    // Counts the tap first, then the item reacts.
    void hit(Gesture& gesture) override;

    const tessomar::circle& hitCircle() const { return hitCircle_; }

protected:
    // The circle: the item's position plus the tuning's offset, its radius.
    void setupHitCircle(const tessomar::vec2& position, const HitBox& tuning);
    void moveHitCircle(const tessomar::vec2& position);
    // Starts listening to taps.
    void listenToTaps();
    // Whether the item takes taps now (a creature flying off does not).
    virtual bool claimsTaps() const { return true; }
    // A tap it claimed, whether or not the gesture then picks it.
    virtual void claimed(Gesture& gesture) { (void)gesture; }
    // The gesture picked it (its tap hit is counted already).
    virtual void hitDecor(Gesture& gesture) { (void)gesture; }
    // The circle is no object: its outline goes by hand.
    void onDestroy() override;

private:
    tessomar::circle hitCircle_;
    tessomar::vec2 offset_;
};

}  // namespace pb
