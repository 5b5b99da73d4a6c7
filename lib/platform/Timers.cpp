/*
 * Keeps shared timer records in scheduling order and walks them once per frame from a frame hook,
 * firing those whose due time has come. Cancelling, through a handle or for all at once, only
 * marks a record as ended. The record leaves the list in the sweep that closes an update, so
 * positions stay valid while callbacks run.
 */
#include "platform/Timers.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace detail {
struct TimerState {
    double delay = 0;
    double due = 0;
    int iterations = 1;  // 0: endless
    int count = 0;
    bool ended = false;
    TimerCallback callback;
    bool over() const { return ended; }
};
}  // namespace detail

template class WeakHandle<detail::TimerState>;

void TimerHandle::cancel() {
    with([](detail::TimerState& s) { s.ended = true; });
}

Timers::Timers(Platform& platform)
    : platform_(platform),
      hook_(platform.addFrameHook(FramePhase::Timers, [this](double nowMs) { update(nowMs); })) {}

Timers::~Timers() = default;

TimerHandle Timers::schedule(double delayMs, TimerCallback callback, int iterations) {
    auto state = std::make_shared<detail::TimerState>();
    // A NaN or infinite delay becomes 0, as a negative one does: due in the next timer phase.
    state->delay = std::isfinite(delayMs) ? std::max(0.0, delayMs) : 0;
    state->due = platform_.millis() + state->delay;
    state->iterations = std::max(0, iterations);
    state->callback = std::move(callback);
    // Without a callback the timer is born ended: its handle is inactive and the next sweep drops
    // it.
    state->ended = !state->callback;
    timers_.push_back(state);
    return TimerHandle(state);
}

void Timers::cancelAll() {
    for (auto& t : timers_) t->ended = true;
}

std::size_t Timers::pending() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->ended; }));
}

void Timers::update(double nowMs) {
    // Timers added by a callback wait for the next frame.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto timer = timers_[i];  // a copy: callbacks may schedule more
        if (timer->ended || nowMs < timer->due) continue;
        ++timer->count;
        // Settled before the callback runs, so a cancel made inside it is not overwritten. With a
        // delay of 100, a firing in the frame at 116 makes the next one due at 216.
        if (timer->iterations != 0 && timer->count >= timer->iterations)
            timer->ended = true;
        else
            timer->due = nowMs + timer->delay;
        const TimerEvent event{"timer", nowMs, timer->count};
        platform_.guard("timer", [&] { timer->callback(event); });
    }
    std::erase_if(timers_, [](const auto& t) { return t->ended; });
}

}  // namespace platform
