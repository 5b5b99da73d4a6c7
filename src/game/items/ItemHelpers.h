#pragma once

// Small helpers the stage items share.

#include <memory>

#include "tessomar/Object.h"
#include "tnt/TntTimer.h"
#include "tnt/TntTransition.h"

namespace pb::items {

// Stops a pending tween or timer, if any, and forgets it.
inline void cancel(std::shared_ptr<tnt::TntTransition>& tween) {
    if (tween) tween->cancel();
    tween.reset();
}
inline void cancel(std::shared_ptr<tnt::TntTimer>& timer) {
    if (timer) timer->cancel();
    timer.reset();
}

template <class T>
void destroyIfAlive(const std::shared_ptr<T>& object) {
    if (object && object->alive()) object->destroy();
}

// A uniform draw from [a, b) on the game's random generator.
double uniform(double a, double b);

}  // namespace pb::items
