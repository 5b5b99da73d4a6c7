#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/animals/AnimalOptions.h"
#include "platform/Display.h"
#include "tessomar/Sprite.h"

namespace pb {
class Glitch;
}

// What ground animals and flyers do alike with their sprite.
namespace pb::animalSprites {

// The options' attachment put on the sprite (and remembered), and the
// glitch made in the group, stopped until the animal is shown.
void dress(tessomar::Sprite& sprite, platform::Group& group, const AnimalOptions& options,
           std::optional<std::string>& attachment, std::shared_ptr<Glitch>& glitch);

// The attachment (the flower) drops with its effect and is forgotten.
void dropAttachment(tessomar::Sprite* sprite, std::optional<std::string>& attachment);

// The sprite handed over (to a cut effect or a rope): its notices no longer
// reach the animal, which forgets it.
std::shared_ptr<tessomar::Sprite> handOver(tessomar::Slot<tessomar::Sprite>& sprite,
                                           tessomar::ListenerId& listener);

}  // namespace pb::animalSprites
