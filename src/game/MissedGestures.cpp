#include "game/MissedGestures.h"

#include <algorithm>

#include "App.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<MissedGestures> MissedGestures::create(const Options& options) {
    auto self = std::make_shared<MissedGestures>();
    self->assignId();
    self->easy_ = options.easy;
    self->onCountedMiss_ = options.onCountedMiss;
    std::weak_ptr<MissedGestures> weak = self;
    self->misses_ = tessomar::ctx().bus.on<GestureMissed>([weak](const GestureMissed& e) {
        if (auto m = weak.lock(); m && m->alive()) m->gestureMissed(e);
    });
    return self;
}

tessomar::aabb MissedGestures::innerScreen() {
    const auto& view = tessomar::ctx().platform.stage().viewport;
    const double margin = app().config.game.sideScreenTolerance;
    const tessomar::vec2 origin{view.screenOriginX(), view.screenOriginY()};
    const tessomar::vec2 size{view.actualContentWidth(), view.actualContentHeight()};
    return {origin + tessomar::vec2{margin, margin},
            origin + size - tessomar::vec2{margin, margin}};
}

bool MissedGestures::countsOnScreen(const Gesture& gesture) {
    const auto inner = innerScreen();
    if (gesture.type() == "swipe") {
        const auto& points = gesture.points();
        return std::any_of(points.begin(), points.end(),
                           [&](const auto& p) { return inner.containsPoint(p); });
    }
    return inner.containsPoint(gesture.lastPoint());
}

void MissedGestures::gestureMissed(const GestureMissed& event) {
    if (!vulnerable || !event.gesture) return;
    const Gesture& gesture = *event.gesture;
    if (!countsOnScreen(gesture)) {
        tessomar::ctx().utils.print("[Gesture] Ignore " + gesture.type() +
                                    ": outside screen hit box");
        return;
    }
    const bool noDamage = event.noDamage || easy_;
    if (gestureMistakesEnabled)
        tessomar::ctx().bus.send(Mistake{"missed" + gesture.type(), noDamage});
    if (onCountedMiss_) onCountedMiss_(gesture, gestureMistakesEnabled && !noDamage);
}

void MissedGestures::onDestroy() {
    misses_.reset();
    Object::onDestroy();
}

}  // namespace pb
