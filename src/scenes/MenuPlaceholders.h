#pragma once

#include <memory>

#include "scenes/Scene.h"

namespace pb {

// Placeholders of the menu scenes that later issues build: each shows its
// name and goes on to its target (or back) on a tap or the back key.
std::shared_ptr<Scene> createTitlePlaceholder(const TitleOptions& options);
std::shared_ptr<Scene> createLanguagePlaceholder(const LanguageOptions& options);
std::shared_ptr<Scene> createAvatarPlaceholder(const AvatarOptions& options);
std::shared_ptr<Scene> createOptionsPlaceholder(const OptionsSceneOptions& options);

}  // namespace pb
