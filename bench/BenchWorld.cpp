/*
 * Builds the game world for stage benchmarks and takes it down again. The constructor loads the
 * configuration before the sprite setup, which takes its animation data from it, and makes the
 * rogue tracker last. The destructor destroys the tracker before it tears down the sprites, while
 * the platform and context members still exist.
 */
#include "BenchWorld.h"
#include "config/Particles.h"
#include "tessomar/internal/SpriteCatalogue.h"

#include <filesystem>

#include "BenchPlatform.h"
#include "config/BuildTree.h"
#include "config/Config.h"
#include "game/Environment.h"
#include "game/RogueTracker.h"
#include "platform/Assets.h"
#include "platform/Particles.h"
#include "tessomar/Sprite.h"

namespace pbbench {

BenchWorld::BenchWorld(const std::vector<std::string>& sheets)
    : platform(headless()),
      context(platform),
      app(context),
      layouts_({.folder = std::filesystem::path(pb::sourceTreeDir()) / "bench/data",
                .ids = {"benchStage"}}) {
    app.config = pb::loadConfig();
    app.groups.create(platform.stage());
    const auto sprites = (platform::assetRoot() / "runtimedata/graphics/sprites/").string();
    tessomar::Sprite::setup(
        {.imagePath = sprites, .datapath = sprites, .animationData = app.config.sprites});
    tessomar::Sprite::loadSheets(sheets);
    platform.particles().startAutoUpdate();
    tracker_ = pb::RogueTracker::create();
}

BenchWorld::~BenchWorld() {
    tracker_->destroy();
    tessomar::Sprite::tearDown();
}

// The stage gets the address of layouts_, the world's own member, not layouts of its own.
std::shared_ptr<pb::Environment> BenchWorld::makeStage() {
    return pb::Environment::create({.id = "benchStage", .layouts = &layouts_});
}

}  // namespace pbbench
