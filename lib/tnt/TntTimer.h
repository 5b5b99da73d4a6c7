#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "platform/Timers.h"

namespace tnt {

// The platform's timer event, carrying the timer's own name and userData.
struct TimerEvent : platform::TimerEvent {
    std::any userData;
};

using TimerCallback = std::function<void(const TimerEvent&)>;

struct TimerOptions {
    std::string name;
    std::any userData;
    TimerCallback onEnd;  // after the last firing of a finite timer
};

// A pausable timer. Made by `tnt::newTimer`; it stays in the library's
// registry until a global walk drops it after it ended.
class TntTimer : public std::enable_shared_from_this<TntTimer> {
    // Only the library makes them.
    struct Token {};
    friend std::shared_ptr<TntTimer> newTimer(double, TimerCallback, int, TimerOptions);

public:
    TntTimer(Token, double duration, TimerCallback callback, int count, TimerOptions options);

    void pause();
    void resume();
    void cancel();

    double duration() const { return duration_; }
    int count() const { return count_; }
    bool isInfinite() const { return isInfinite_; }
    int counter() const { return counter_; }
    const std::string& name() const { return name_; }
    const std::any& userData() const { return userData_; }
    bool paused() const { return paused_; }
    // True from the first firing or cancel on; other code reads it to learn
    // whether the timer is still pending.
    bool finished() const { return finished_; }
    bool shouldRemove() const { return shouldRemove_; }
    double start() const { return start_; }
    double intervalStartTime() const { return intervalStartTime_; }
    // Milliseconds left in the current interval, brought up to date at pause.
    double remainingTime() const { return remainingTime_; }
    double pausingTime() const { return pausingTime_; }
    double speed() const { return speed_; }

private:
    void schedule(double delayMs, int iterations);
    void fire(const platform::TimerEvent& event);
    void fireAfterResume(const platform::TimerEvent& event);

    double duration_;
    TimerCallback callback_;
    int count_;
    bool isInfinite_;
    int counter_ = 0;
    int firings_ = 0;
    std::string name_;
    std::any userData_;
    TimerCallback onEnd_;
    bool paused_ = false;
    bool finished_ = false;
    bool shouldRemove_ = false;
    double start_ = 0;
    double intervalStartTime_ = 0;
    double remainingTime_ = 0;
    double pausingTime_ = 0;
    double speed_ = 1;
    platform::TimerHandle platformTimer_;
    std::weak_ptr<const void> platformLife_;
};

}  // namespace tnt
