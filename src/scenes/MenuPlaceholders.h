#pragma once

#include <memory>

#include "scenes/Scene.h"

namespace pb {

// Placeholders of the menu scenes that later issues build: each shows its
// name and goes back on a tap or the back key.
// The speedrun menu leads back to the title.
std::shared_ptr<Scene> createSpeedrunPlaceholder(const SpeedrunOptions& options);

}  // namespace pb
