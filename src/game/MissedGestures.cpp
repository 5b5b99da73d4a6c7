/*
 * Filters missed gestures down to the ones that matter and turns those into mistakes. A
 * GestureMissed event must pass the vulnerable flag and then the screen test; what is left goes
 * out as a Mistake if gesture mistakes are enabled, and last to the optional callback.
 */
#include "game/MissedGestures.h"

#include <algorithm>

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<MissedGestures> MissedGestures::create(const Options& options) {
    auto self = make<MissedGestures>();
    self->easy_ = options.easy;
    self->onCountedMiss_ = options.onCountedMiss;
    self->own(
        tessomar::ctx().bus.on<GestureMissed>(self->callback(&MissedGestures::gestureMissed)));
    return self;
}

tessomar::aabb MissedGestures::innerScreen() {
    const auto& view = tessomar::ctx().platform.stage().viewport;
    const double margin = app().config.game.sideScreenTolerance;
    const tessomar::vec2 origin{view.screenOriginX(), view.screenOriginY()};
    const tessomar::vec2 size{view.actualContentWidth(), view.actualContentHeight()};
    // The inset is taken from both sides: a 480 by 320 view at origin (0, 0) with a tolerance of
    // 20 gives the corners (20, 20) and (460, 300).
    return {origin + tessomar::vec2{margin, margin},
            origin + size - tessomar::vec2{margin, margin}};
}

MistakeType MissedGestures::missedMistake(GestureType type) {
    switch (type) {
        case GestureType::Swipe:
            return MistakeType::MissedSwipe;
        case GestureType::Push:
            return MistakeType::MissedPush;
        case GestureType::Tap:
            break;
    }
    return MistakeType::MissedTap;
}

bool MissedGestures::countsOnScreen(const Gesture& gesture) {
    const auto inner = innerScreen();
    if (gesture.type() == GestureType::Swipe) {
        const auto& points = gesture.points();
        // A swipe without points has none inside, so it does not count.
        return std::any_of(points.begin(), points.end(),
                           [&](const auto& p) { return inner.containsPoint(p); });
    }
    return inner.containsPoint(gesture.lastPoint());
}

void MissedGestures::gestureMissed(const GestureMissed& event) {
    if (!vulnerable || !event.gesture) return;
    const Gesture& gesture = *event.gesture;
    if (!countsOnScreen(gesture)) {
        tessomar::ctx().utils.print("[Gesture] Ignore " +
                                    std::string(platform::nameOf(gesture.type())) +
                                    ": outside screen hit box");
        return;
    }
    // Either source is enough to spare the player. On easy a Mistake is still sent, marked
    // noDamage, and the callback then gets false for costsHealth.
    const bool noDamage = event.noDamage || easy_;
    if (gestureMistakesEnabled)
        tessomar::ctx().bus.send(Mistake{missedMistake(gesture.type()), noDamage});
    // Runs for a counted miss even while gesture mistakes are off, with false.
    if (onCountedMiss_) onCountedMiss_(gesture, gestureMistakesEnabled && !noDamage);
}

}  // namespace pb
