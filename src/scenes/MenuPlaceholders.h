#pragma once

#include <memory>

#include "scenes/Scene.h"

namespace pb {

// Placeholders of the menu scenes that later issues build: each shows its
// name and goes back on a tap or the back key.
// The badges, the developer menu and the sandbox lead back to the title (or
// the screen that opened them).
std::shared_ptr<Scene> createBadgesPlaceholder(const BadgesOptions& options);
std::shared_ptr<Scene> createDebugMenuPlaceholder(const DebugMenuOptions& options);
std::shared_ptr<Scene> createSandboxPlaceholder(const SandboxOptions& options);

}  // namespace pb
