#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Easing.h"
#include "platform/Platform.h"
#include "platform/Properties.h"
#include "platform/WeakHandle.h"

namespace platform {

struct TweenProperty {
    std::string name;
    double value = 0;
};

struct TweenParams {
    // End values, or offsets from the start values when `delta` is set.
    std::vector<TweenProperty> properties;
    double time = 500;  // milliseconds
    double delay = 0;   // milliseconds before the tween starts moving
    Easing transition = easing::linear;
    bool delta = false;
    // Runs once the end values are set; not after cancel, nor when the
    // target went away.
    std::function<void()> onComplete;
};

namespace detail {
struct TweenState;
}

extern template class WeakHandle<detail::TweenState>;

// A running tween; `active` until it completes, is cancelled or loses its target.
class TweenHandle : public WeakHandle<detail::TweenState> {
public:
    using WeakHandle::WeakHandle;

    // Stops where it is; the completion never runs.
    void cancel();

    // Runs the tween again from now towards `properties` (end values, or
    // offsets with `delta`), over `timeMs` after `delayMs`, keeping its target,
    // easing and completion: as `Tweens::start` would, in the same order among
    // the others, but on the same record, so that a tween that goes on leg
    // after leg (from its own completion) allocates nothing. Works while the
    // tween is under way, and after it completed or was cancelled until its
    // frame's tween phase lets go of it (its completion is still in that
    // phase); false, and nothing changes, once it is gone or its target is.
    bool restart(const std::vector<TweenProperty>& properties, double timeMs, double delayMs);
};

// The platform's property tweens, advanced in the frame's tween phase in the
// order they were started. The start values are read when the delay is over;
// properties the target lacks are left out.
class Tweens {
public:
    explicit Tweens(Platform& platform);
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    TweenHandle start(TweenTarget target, TweenParams params);
    void cancelAll();
    // Tweens still under way.
    std::size_t running() const;

private:
    friend class TweenHandle;
    // Moves a restarted tween behind the others, where a new one would go.
    bool requeue(detail::TweenState& tween);
    void update(double nowMs);

    Platform& platform_;
    // In starting order; a restarted tween leaves an empty place behind.
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    // Its frame hook captures `this`: the platform owns the tweens, and the
    // token goes with them, so the hook never outlives them.
    Token hook_;
};

}  // namespace platform
