#pragma once

#include "game/Frame.h"
#include "tessomar/RogueElement.h"

namespace pb {

// The base lives in the framework, whose debris and emitters are rogue too.
using RogueElement = tessomar::RogueElement;

}  // namespace pb
