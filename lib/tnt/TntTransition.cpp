#include "tnt/TntTransition.h"

#include <algorithm>

#include "tnt/Clock.h"
#include "tnt/Tnt.h"

namespace tnt {

TntTransition::TntTransition(Token, platform::TweenTarget target, TransitionParams params)
    : target_(std::move(target)),
      name_(std::move(params.name)),
      userData_(std::move(params.userData)),
      originalTime_(params.time),
      delay_(std::max(0.0, params.delay)),
      cycle_(params.cycle),
      backAndForth_(params.backAndForth),
      onComplete_(std::move(params.onComplete)),
      onEnd_(std::move(params.onEnd)),
      platformLife_(detail::platformLife()) {
    params_.transition = params.transition;
    for (auto& p : params.properties) {
        const auto current = target_.get(p.name);
        if (params.delta) {
            // Offsets become end values now, so a resume or a backward leg
            // never applies them a second time.
            if (!current) continue;
            p.value += *current;
        }
        if (current) snapshot_.push_back({p.name, *current});
        params_.properties.push_back(std::move(p));
    }
    if (!backAndForth_) return;
    for (const auto& back : params.backTo)
        for (auto& snap : snapshot_)
            if (snap.name == back.name) snap.value = back.value;
}

void TntTransition::begin() {
    start_ = detail::now();
    speed_ = tnt::speed();
    params_.time = originalTime_ * speed_;
    params_.delay = delay_ * speed_;
    startTween();
}

void TntTransition::startTween() {
    if (!params_.onComplete) {
        std::weak_ptr<TntTransition> self = weak_from_this();
        params_.onComplete = [self] {
            if (const auto t = self.lock()) t->onCycleEnd();
        };
    }
    // The next cycle, from the last one's end, runs on the same platform tween.
    if (tween_.restart(params_.properties, params_.time, params_.delay)) return;
    tween_ = detail::platform().tweens().start(target_, params_);
}

void TntTransition::onCycleEnd() {
    const auto keep = shared_from_this();
    if (onComplete_) onComplete_(target_, info());
    if (cycle_ > 0) {
        ++cycleCount_;
        if (cycleCount_ >= cycle_) {
            cancel();
            if (onEnd_) onEnd_(target_, info());
            return;
        }
    } else if (cycle_ < 0) {
        return;  // one cycle, and the handle stays until a global walk finds it idle
    }
    // onComplete may have cancelled or paused it.
    if (shouldRemove_ || elapsed_) return;
    nextCycle();
}

void TntTransition::nextCycle() {
    tween_.cancel();
    elapsed_.reset();
    for (auto& snap : snapshot_) {
        if (!backAndForth_) {
            target_.set(snap.name, snap.value);
            continue;
        }
        const auto current = target_.get(snap.name);
        for (auto& p : params_.properties)
            if (p.name == snap.name) p.value = snap.value;
        if (current) snap.value = *current;
    }
    begin();
}

void TntTransition::pause() {
    if (platformLife_.expired()) {
        cancel();
        return;
    }
    if (shouldRemove_ || elapsed_) return;  // a second pause keeps the first one's time
    if (!tween_.active()) {
        cancel();
        return;
    }
    elapsed_ = (detail::now() - start_) / speed_;
    tween_.cancel();
}

void TntTransition::resume() {
    if (platformLife_.expired()) {
        cancel();
        return;
    }
    if (!elapsed_ || shouldRemove_) return;
    const double played = *elapsed_;
    speed_ = tnt::speed();
    // A pause during the delay resumes the rest of the delay, then the whole
    // tween; a pause after it resumes the rest of the tween at once.
    const double delayLeft = std::max(0.0, delay_ - played);
    const double moved = std::max(0.0, played - delay_);
    params_.delay = delayLeft * speed_;
    params_.time = std::max(0.0, originalTime_ - moved) * speed_;
    start_ = detail::now() - played * speed_;
    elapsed_.reset();
    startTween();
}

void TntTransition::cancel() {
    tween_.cancel();
    shouldRemove_ = true;
}

}  // namespace tnt
