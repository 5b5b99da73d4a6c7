#include "BossStage.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Levels.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/levels/LevelTypes.h"
#include "tessomar/Events.h"

namespace pbtest {

using nlohmann::json;
using pb::AnimalPhase;

BossStage::BossStage(std::string stageId, int levelId, std::string bossKind)
    : levelId_(levelId), bossKind_(std::move(bossKind)) {
    spawner->destroy();
    AnimalStage::stage->destroy();
    detector->destroy();
    AnimalStage::stage = pb::Environment::create({.id = stageId});
    player = pb::Player::create();
    auto& bus = rt.fw().bus;
    tokens_.push_back(bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
        if (level && level->alive()) level->enterFrame({e.time, e.dt, paused});
    }));
    tokens_.push_back(bus.on<pb::LevelStopped>([this](const pb::LevelStopped& e) {
        stopped.push_back(std::string(platform::nameOf(e.status)));
    }));
    tokens_.push_back(bus.on<pb::Mistake>([this](const pb::Mistake& e) {
        mistakes.push_back(std::string(platform::nameOf(e.type)));
    }));
}

BossStage::~BossStage() {
    tokens_.clear();
    if (level && level->alive()) level->destroy();
}

pb::BossLevel& BossStage::start(json waves, bool intro, pb::Difficulty difficulty) {
    rt.app().config.debug.noTutorial = !intro;
    const auto* definition = rt.app().config.modes.arcade.level(levelId_);
    json record = definition->record;
    if (!waves.is_null())
        record["boss"] = {{"bosses", {{bossKind_, 1}}}, {"points", 2500}, {"waves", waves}};
    auto made = pb::LevelTypes::game().create(
        std::string(pb::levelTypeName(definition->type)),
        {.id = levelId_,
         .difficulty = difficulty,
         .level = {.player = player, .definition = record, .environment = AnimalStage::stage}});
    level = std::dynamic_pointer_cast<pb::BossLevel>(made);
    if (!intro) frames(2);
    return *level;
}

std::shared_ptr<pb::Animal> BossStage::boss() const {
    if (!level || level->bosses.empty()) return nullptr;
    return level->bosses.begin()->second;
}

bool BossStage::bossOut(double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
        if (auto b = boss(); b && b->vulnerable && b->phase == AnimalPhase::Idle) return true;
        frames(1);
    }
    return false;
}

void BossStage::beat() {
    auto b = boss();
    while (b && b->alive() && b->hp > 0 && b->vulnerable) b->hit();
}

void BossStage::minions(bool die, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
        for (const auto& point : AnimalStage::stage->spawnPoints) {
            auto a = std::dynamic_pointer_cast<pb::Animal>(point->animal);
            if (!a || !a->alive() || a->boss || a->phase != AnimalPhase::Idle) continue;
            if (die)
                a->die();
            else
                a->hide(true);
        }
        if (!level->spawner->hasWaitingAnimals() && !minionsOut()) return;
        frames(1);
    }
}

bool BossStage::minionsOut() const {
    for (const auto& point : AnimalStage::stage->spawnPoints)
        if (point->animal && point->animal->alive() && !point->animal->boss) return true;
    return false;
}

BossStage::Lines BossStage::waveLines() {
    Lines out;
    for (auto& l : lines("[Level")) {
        if (l.starts_with("[Level] Start") || l.starts_with("[Level] Show") ||
            l.starts_with("[Level] No tutorial"))
            continue;
        out.push_back(l);
    }
    return out;
}

}  // namespace pbtest
