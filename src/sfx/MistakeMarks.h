#pragma once

// The two mistake marks, whose vibration flags start-up and the options screen set.
#include "sfx/GestureMistake.h"  // IWYU pragma: export
#include "sfx/HiddenMistake.h"   // IWYU pragma: export
