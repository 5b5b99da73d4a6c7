#pragma once

#include "config/Debug.h"
#include "scenes/SceneRequest.h"

namespace pb {

// Where a developer jump of the title goes, with its fades: every jump but
// the challenge run's leaves at once.
SceneRequest titleJumpTarget(const DebugConfig::TitleJump& jump, const DebugConfig& debug);

// Takes the title's one-shot jump, if a switch asks for one, and goes there;
// without one, sends the stats stored on the last runs.
void runTitleJump(DebugConfig& debug);

}  // namespace pb
