/*
 * Gives decorative items two ways to react to a tap: hit() records it and hands the gesture to
 * hitDecor(), while listenToTaps() lets the item test its own circle on each tap event.
 * setupHitCircle() comes first, as it stores the offset that moveHitCircle() reuses.
 */
#include "game/items/DecorItem.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"

namespace pb {

void DecorItem::hit(Gesture& gesture) {
    gesture.addHit(HitType::Tap);
    hitDecor(gesture);
}

void DecorItem::setupHitCircle(const tessomar::vec2& position, const HitBox& tuning) {
    offset_ = {tuning.position.x, tuning.position.y};
    // Without a tuned radius the circle shrinks to a point.
    hitCircle_ = tessomar::circle(position + offset_, tuning.radius.value_or(0));
    if (app().config.debug.drawBounds) hitCircle_.draw();
}

void DecorItem::moveHitCircle(const tessomar::vec2& position) {
    hitCircle_.center = position + offset_;
    if (app().config.debug.drawBounds) hitCircle_.draw();
}

void DecorItem::listenToTaps() {
    own(tessomar::ctx().bus.on<TapDetected>(
        callback<DecorItem>([](DecorItem& item, const TapDetected& e) {
            if (!e.gesture || !item.claimsTaps()) return;
            if (!item.hitCircle_.containsPoint(e.gesture->firstPoint())) return;
            // Registered before claimed(), which may already send the item elsewhere.
            e.gesture->registerTap(item.sharedSelf<DecorItem>(), kTapPriority);
            item.claimed(*e.gesture);
        })));
}

void DecorItem::onDestroy() {
    hitCircle_.destroy();
    StageItem::onDestroy();
}

}  // namespace pb
