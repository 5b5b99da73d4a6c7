#pragma once

#include <cstddef>
#include <memory>

#include "tnt/TntTimer.h"
#include "tnt/TntTransition.h"

// The pausable timer-and-transition library: every delayed call and every
// tween of the game goes through it, so that play can be frozen as a whole.
// It is one module-wide instance over the running platform's timers and tweens.
namespace tnt {

// Duration factors. Durations handed to the platform are multiplied by the
// factor, elapsed platform time is divided by it.
inline constexpr double NORMAL = 1;
inline constexpr double FAST = 0.5;
inline constexpr double SLOW = 2;
double speed();
void setSpeed(double factor);

// Fires `callback` after `duration` ms, `count` times (0: endlessly).
std::shared_ptr<TntTimer> newTimer(double duration, TimerCallback callback, int count = 1,
                                   TimerOptions options = {});
std::shared_ptr<TntTransition> newTransition(platform::TweenTarget target, TransitionParams params);

// Global walks, newest handle first. Pause and resume drop the handles that
// ended and pause or resume the others; cancel cancels and drops them all.
void pauseAllTimers();
void resumeAllTimers();
void pauseAllTransitions();
void resumeAllTransitions();
void cancelAllTimers();
void cancelAllTransitions();
// Drops every handle that ended from both registries. Also runs by itself as
// handles are made, so the registries stay near the number of live handles.
void cleanTimersAndTransitions();

// Handles in the registries, ended ones not yet dropped included.
std::size_t registeredTimers();
std::size_t registeredTransitions();

}  // namespace tnt
