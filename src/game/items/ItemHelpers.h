#pragma once

// Small helpers the stage items share.

#include <memory>

#include "tessomar/Object.h"
#include "tnt/TntTimer.h"
#include "tnt/TntTransition.h"

namespace pb::items {

// A uniform draw from [a, b) on the game's random generator.
double uniform(double a, double b);

}  // namespace pb::items
