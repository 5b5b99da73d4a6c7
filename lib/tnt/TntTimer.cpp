/*
 * Runs a timer that can stop in mid-interval and later carry on with the rest. Normally one
 * repeating platform timer leads to fire; after a pause, a single shot covers the time left, and
 * fireAfterResume then sets up the repeating timer for the firings still owed. Time left is kept
 * in unscaled milliseconds and multiplied by the speed factor only when handed to the platform.
 * Cancelling is final: it drops the callback, and resume then does nothing.
 */
#include "tnt/TntTimer.h"

#include <algorithm>

#include "tnt/Clock.h"
#include "tnt/Tnt.h"

namespace tnt {

TntTimer::TntTimer(Token, double duration, TimerCallback callback, int count, TimerOptions options)
    : duration_(duration),
      callback_(std::move(callback)),
      count_(count),
      isInfinite_(count == 0),
      name_(std::move(options.name)),
      userData_(std::move(options.userData)),
      onEnd_(std::move(options.onEnd)),
      start_(detail::now()),
      intervalStartTime_(start_),
      remainingTime_(duration),
      speed_(tnt::speed()),
      platformLife_(detail::platformLife()) {}

void TntTimer::schedule(double delayMs, int iterations) {
    // The closure holds only a weak reference, so a pending firing does not keep a dropped timer
    // alive.
    std::weak_ptr<TntTimer> self = weak_from_this();
    platformTimer_ = detail::platform().timers().schedule(
        delayMs,
        [self](const platform::TimerEvent& e) {
            if (const auto t = self.lock()) t->fire(e);
        },
        iterations);
}

void TntTimer::fire(const platform::TimerEvent& platformEvent) {
    const auto keep = shared_from_this();
    finished_ = true;
    if (!callback_) {
        cancel();
        return;
    }
    TimerEvent event;
    static_cast<platform::TimerEvent&>(event) = platformEvent;
    event.name = name_;
    event.userData = userData_;
    // Counted before the call, while counter_ moves after it: during the first callback
    // event.count is 1 and counter() still 0.
    event.count = ++firings_;
    // Held aside while it runs: a cancel from inside forgets it.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    callback(event);
    if (!shouldRemove_) callback_ = std::move(callback);
    if (!isInfinite_) {
        ++counter_;
        if (counter_ >= count_) {
            cancel();
            // Also when the callback cancelled the timer on this last firing.
            if (onEnd_) onEnd_(event);
        }
    }
    // Replaces what a pause inside the callback worked out, so such a timer resumes with a full
    // interval.
    remainingTime_ = duration_;
    intervalStartTime_ = detail::now();
}

void TntTimer::pause() {
    platformTimer_.cancel();
    if (platformLife_.expired()) {
        cancel();
        return;
    }
    if (paused_) return;
    paused_ = true;
    pausingTime_ = detail::now();
    // With speed 2 and a 1000 ms duration, a pause after 500 platform ms leaves 1000 - 500 / 2 =
    // 750.
    remainingTime_ = std::max(0.0, remainingTime_ - (pausingTime_ - intervalStartTime_) / speed_);
}

void TntTimer::resume() {
    if (platformLife_.expired()) {
        cancel();
        return;
    }
    if (!paused_ || shouldRemove_) return;
    paused_ = false;
    if (!isInfinite_ && counter_ >= count_) {
        cancel();
        return;
    }
    intervalStartTime_ = detail::now();
    speed_ = tnt::speed();
    std::weak_ptr<TntTimer> self = weak_from_this();
    platformTimer_ = detail::platform().timers().schedule(
        remainingTime_ * speed_,
        [self](const platform::TimerEvent& e) {
            if (const auto t = self.lock()) t->fireAfterResume(e);
        },
        1);
}

void TntTimer::fireAfterResume(const platform::TimerEvent& event) {
    fire(event);
    // The callback may have cancelled or paused the timer: then nothing more is scheduled.
    if (shouldRemove_ || paused_) return;
    // With a count of 5 and the third firing just made, counter_ is 3 and 2 more are scheduled.
    if (isInfinite_) {
        schedule(duration_ * speed_, 0);
    } else if (count_ - counter_ > 0) {
        schedule(duration_ * speed_, count_ - counter_);
    } else {
        cancel();
    }
}

void TntTimer::cancel() {
    platformTimer_.cancel();
    finished_ = true;
    shouldRemove_ = true;
    callback_ = nullptr;
}

}  // namespace tnt
