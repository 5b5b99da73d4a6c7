#pragma once

#include <memory>
#include <string>

#include "support/Paths.h"
#include "tessomar/Sprite.h"

namespace pbtest {

// The sprites set up on the sheets the asset generator drew in the build tree,
// with the shipped catalogue.
inline void useGeneratedSprites() {
    const auto sprites = (buildDir() / "runtimedata/graphics/sprites/").string();
    tessomar::Sprite::setup(
        {.imagePath = sprites,
         .datapath = sprites,
         .animationData = std::make_shared<const tessomar::SpriteCatalogue>(
             tessomar::SpriteCatalogue::load(sourceDir() / "runtimedata/config/sprites.json"))});
}

// The same, and `sheet` loaded.
inline void loadGeneratedSheet(const std::string& sheet) {
    useGeneratedSprites();
    tessomar::Sprite::loadSheet(sheet);
}

}  // namespace pbtest
