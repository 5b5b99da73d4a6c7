/*
 * Keeps an effect alive and ends it: the tween and the timer both call destroy(), and onDestroy()
 * undoes whichever hold was taken.
 */
#include "sfx/Effect.h"

#include "tnt/Tnt.h"

namespace pb {

void Effect::becomeRogue() {
    rogue_ = true;
    registerAsRogue();
}

void Effect::holdItself() {
    // A deliberate reference cycle: unless something calls destroy(), the effect is never freed.
    self_ = sharedSelf<Effect>();
}

void Effect::endWithTween(platform::TweenTarget target, tnt::TransitionParams params) {
    params.onEnd = callback<Effect>([](Effect& e, const auto&, const auto&) { e.destroy(); });
    own(tnt::newTransition(std::move(target), std::move(params)));
}

void Effect::endAfter(double seconds) {
    own(tnt::newTimer(seconds * 1000,
                      callback<Effect>([](Effect& e, const tnt::TimerEvent&) { e.destroy(); })));
}

void Effect::onDestroy() {
    if (rogue_) withdrawAsRogue();
    // destroy() keeps the object alive until it returns.
    self_.reset();
    RogueElement::onDestroy();
}

}  // namespace pb
