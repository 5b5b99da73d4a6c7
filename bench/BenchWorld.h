#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "game/StageLayouts.h"
#include "platform/Platform.h"
#include "tessomar/Context.h"

namespace pb {
class Environment;
class RogueTracker;
}  // namespace pb

namespace pbbench {

// The game's world for a stage benchmark, headless: the shipped tables, the
// display layers, the sprites of `sheets`, particles that update themselves,
// the rogue tracker, and the play stage of bench/data/benchStage.json. What
// a benchmark makes on it it destroys before the world goes.
class BenchWorld {
public:
    explicit BenchWorld(const std::vector<std::string>& sheets);
    ~BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    // The bench stage, made on the world's layouts.
    std::shared_ptr<pb::Environment> makeStage();

    platform::Platform platform;
    tessomar::Context context;
    pb::App app;

private:
    pb::StageLayouts layouts_;
    std::shared_ptr<pb::RogueTracker> tracker_;
};

}  // namespace pbbench
