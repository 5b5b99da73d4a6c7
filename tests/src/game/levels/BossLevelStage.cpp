/*
 * Builds a boss level on a named stage and drives it from the frame events of the bus. The
 * constructor replaces the base fixture's stage and subscribes; startBossLevel then creates the
 * level through the type registry, so it must be called before frames can play anything. Stops and
 * mistakes arrive as events and are kept as text for the tests to compare.
 */
#include "BossLevelStage.h"

#include "App.h"
#include "config/Debug.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/levels/LevelTypes.h"
#include "tessomar/Events.h"

namespace pbtest {

BossLevelStage::BossLevelStage(const std::string& stageId) {
    spawner->destroy();
    stage->destroy();
    detector->destroy();
    stage = pb::Environment::create({.id = stageId});
    player = pb::Player::create();
    auto& bus = rt.fw().bus;
    tokens_.push_back(bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
        if (level && level->alive()) level->enterFrame({e.time, e.dt, paused});
        if (challenge && challenge->alive()) challenge->enterFrame({e.time, e.dt, paused});
    }));
    tokens_.push_back(bus.on<pb::LevelStopped>([this](const pb::LevelStopped& e) {
        stopped.push_back(std::string(platform::nameOf(e.status)));
    }));
    tokens_.push_back(bus.on<pb::Mistake>([this](const pb::Mistake& e) {
        mistakes.push_back(std::string(platform::nameOf(e.type)) + (e.noDamage ? " noDamage" : ""));
    }));
}

BossLevelStage::~BossLevelStage() {
    // The handlers capture this fixture, and destroying a live level sends a LevelStopped of its
    // own, so the subscriptions end first.
    tokens_.clear();
    if (level && level->alive()) level->destroy();
    if (challenge && challenge->alive()) challenge->destroy();
}

pb::BossLevel& BossLevelStage::startBossLevel(int id, const std::string& kind, nlohmann::json waves,
                                              bool intro, pb::Difficulty difficulty) {
    rt.app().config.debug.noTutorial = !intro;
    const auto* definition = rt.app().config.modes.arcade.level(id);
    nlohmann::json record = definition->record;
    // Null waves leave the listed boss record as it is; otherwise the whole record is replaced,
    // points included.
    if (!waves.is_null())
        record["boss"] = {{"bosses", {{kind, 1}}}, {"points", 2500}, {"waves", std::move(waves)}};
    // The class of the level's type: a bear level is one of its own.
    level = std::dynamic_pointer_cast<pb::BossLevel>(pb::LevelTypes::game().create(
        std::string(pb::levelTypeName(definition->type)),
        {.id = id,
         .difficulty = difficulty,
         .level = {.player = player, .definition = record, .environment = stage}}));
    // With the intro asked for, the caller steps the frames itself.
    if (!intro) frames(2);
    return *level;
}

}  // namespace pbtest
