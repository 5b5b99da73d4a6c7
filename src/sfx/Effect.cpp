#include "sfx/Effect.h"

#include "tnt/Tnt.h"

namespace pb {

namespace {

void end(const std::weak_ptr<Effect>& weak) {
    if (auto e = weak.lock(); e && e->alive()) e->destroy();
}

}  // namespace

void Effect::becomeRogue() {
    rogue_ = true;
    registerAsRogue();
}

void Effect::holdItself() {
    self_ = sharedSelf<Effect>();
}

void Effect::endWithTween(platform::TweenTarget target, tnt::TransitionParams params) {
    std::weak_ptr<Effect> weak = sharedSelf<Effect>();
    params.onEnd = [weak](const auto&, const auto&) { end(weak); };
    endTween_ = tnt::newTransition(std::move(target), std::move(params));
}

void Effect::endAfter(double seconds) {
    std::weak_ptr<Effect> weak = sharedSelf<Effect>();
    endTimer_ = tnt::newTimer(seconds * 1000, [weak](const tnt::TimerEvent&) { end(weak); });
}

void Effect::onDestroy() {
    if (endTween_) endTween_->cancel();
    if (endTimer_) endTimer_->cancel();
    endTween_.reset();
    endTimer_.reset();
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it)
        if ((*it)->alive()) (*it)->destroy();
    owned_.clear();
    if (rogue_) withdrawAsRogue();
    // destroy() keeps the object alive until it returns.
    self_.reset();
    RogueElement::onDestroy();
}

}  // namespace pb
