#pragma once

// Finds the frames of a sprite animation in the base descriptor of the sheet
// that defines its set, for the particle types. Each descriptor is read once.

#include <filesystem>

#include "tessomar/ParticleEmitter.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace tessomar {

// `spritesFolder` holds every sheet's "<sheet>.json" and "<sheet>.png". The
// lookup throws "Undefined spriteSet: " + set for a set no sheet defines,
// "Undefined sprite animation: " + animation + " of " + set for an unknown
// animation, and names the file for a missing or broken descriptor.
ParticleImageLookup sheetParticleImages(SpriteCatalogue catalogue,
                                        std::filesystem::path spritesFolder);

}  // namespace tessomar
