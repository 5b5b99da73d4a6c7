#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/WeakHandle.h"

namespace platform {

// What a timer's callback receives at each firing.
struct TimerEvent {
    std::string name = "timer";
    double time = 0;  // platform milliseconds of the frame it fires in
    int count = 0;    // firings so far, this one included
};

using TimerCallback = std::function<void(const TimerEvent&)>;

namespace detail {
struct TimerState;
}

extern template class WeakHandle<detail::TimerState>;

// A scheduled timer; `active` while firings remain. Dropping the handle does
// not stop the timer: an object hands it to `own` (tessomar/Object.h) so that
// its destroy cancels it.
class TimerHandle : public WeakHandle<detail::TimerState> {
public:
    using WeakHandle::WeakHandle;

    // No later firing reaches the callback.
    void cancel();
};

// The platform's delayed calls. They fire in the frame's timer phase, in the
// order they were scheduled, at most once per frame each; the next firing of
// a repeating timer comes `delayMs` after the frame of the previous one.
class Timers {
public:
    explicit Timers(Platform& platform);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Calls `callback` once `delayMs` has passed, `iterations` times; 0 (or
    // below) fires endlessly. A timer scheduled during the timer phase is
    // first considered in the next frame.
    TimerHandle schedule(double delayMs, TimerCallback callback, int iterations = 1);
    void cancelAll();
    // Timers that will still fire.
    std::size_t pending() const;
    // Expires with this platform; lets module-wide state tell one run from the next.
    std::weak_ptr<const void> lifetime() const { return life_; }

private:
    void update(double nowMs);

    Platform& platform_;
    std::vector<std::shared_ptr<detail::TimerState>> timers_;
    // Its frame hook captures `this`: the platform owns the timers, and the
    // token goes with them, so the hook never outlives them.
    Token hook_;
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

}  // namespace platform
