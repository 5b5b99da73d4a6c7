#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Tweens.h"

namespace tnt {

struct TransitionInfo {
    std::any userData;
    std::string name;
};

using TransitionCallback =
    std::function<void(const platform::TweenTarget& target, const TransitionInfo& info)>;

struct TransitionParams {
    double time = 500;  // milliseconds of one cycle
    // End values, or offsets from the current values with `delta`.
    std::vector<platform::TweenProperty> properties;
    platform::Easing transition = platform::easing::linear;
    bool delta = false;
    double delay = 0;  // milliseconds, before each cycle
    std::string name;
    std::any userData;
    TransitionCallback onComplete;  // at the end of every cycle
    TransitionCallback onEnd;       // after the last cycle
    int cycle = 1;                  // 0: endless
    bool backAndForth = false;
    // With `backAndForth`: where the way back ends, property by property (a
    // value, also with `delta`), in place of the value it started from; for a
    // swing between two ends that starts somewhere else.
    std::vector<platform::TweenProperty> backTo;
};

// A pausable tween of a display object or a Tweenable record. Made by
// `tnt::newTransition`; it stays in the library's registry until a global
// walk drops it after it ended. Its cycles run on one platform tween, started
// again at each cycle's end, so an endless transition allocates nothing.
class TntTransition : public std::enable_shared_from_this<TntTransition> {
    // Only the library makes them.
    struct Token {};
    friend std::shared_ptr<TntTransition> newTransition(platform::TweenTarget, TransitionParams);

public:
    TntTransition(Token, platform::TweenTarget target, TransitionParams params);

    void pause();
    void resume();
    void cancel();

    const std::string& name() const { return name_; }
    const std::any& userData() const { return userData_; }
    const platform::TweenTarget& target() const { return target_; }
    double originalTime() const { return originalTime_; }
    int cycleCount() const { return cycleCount_; }
    double start() const { return start_; }
    // Milliseconds already played (delay included) while paused; none while running.
    std::optional<double> elapsed() const { return elapsed_; }
    double speed() const { return speed_; }
    bool shouldRemove() const { return shouldRemove_; }
    bool running() const { return tween_.active(); }

private:
    void begin();
    void startTween();
    void onCycleEnd();
    void nextCycle();
    TransitionInfo info() const { return {userData_, name_}; }

    platform::TweenTarget target_;
    std::string name_;
    std::any userData_;
    double originalTime_;
    double delay_;
    int cycleCount_ = 0;
    int cycle_;
    bool backAndForth_;
    TransitionCallback onComplete_;
    TransitionCallback onEnd_;
    platform::TweenParams params_;
    std::vector<platform::TweenProperty> snapshot_;
    double start_ = 0;
    std::optional<double> elapsed_;
    double speed_ = 1;
    bool shouldRemove_ = false;
    platform::TweenHandle tween_;
    std::weak_ptr<const void> platformLife_;
};

}  // namespace tnt
