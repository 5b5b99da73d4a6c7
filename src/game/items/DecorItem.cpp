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
    hitCircle_ = tessomar::circle(position + offset_, tuning.radius.value_or(0));
    if (app().config.debug.drawBounds) hitCircle_.draw();
}

void DecorItem::moveHitCircle(const tessomar::vec2& position) {
    hitCircle_.center = position + offset_;
    if (app().config.debug.drawBounds) hitCircle_.draw();
}

void DecorItem::listenToTaps(const std::shared_ptr<DecorItem>& self) {
    std::weak_ptr<DecorItem> weak = self;
    taps_ = tessomar::ctx().bus.on<TapDetected>([weak](const TapDetected& e) {
        auto item = weak.lock();
        if (!item || !item->alive() || !e.gesture || !item->claimsTaps()) return;
        if (!item->hitCircle_.containsPoint(e.gesture->firstPoint())) return;
        e.gesture->registerTap(item, kTapPriority);
        item->claimed(*e.gesture);
    });
}

void DecorItem::onDestroy() {
    taps_.reset();
    hitCircle_.destroy();
    StageItem::onDestroy();
}

}  // namespace pb
