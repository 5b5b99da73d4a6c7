#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tessomar/ParticleEmitter.h"

namespace pb {

// The particle types (`config.particles`): type name -> images and emission
// properties, as `ParticleEmitter::setup` takes them. A bad file or entry
// throws with the file, the key and what was expected.
tessomar::ParticleTypes loadParticles(const std::filesystem::path& file);
tessomar::ParticleTypes parseParticles(const nlohmann::ordered_json& root,
                                       const std::filesystem::path& file);

}  // namespace pb
