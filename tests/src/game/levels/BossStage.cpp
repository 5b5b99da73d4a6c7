/*
 * Plays the boss fight by polling: each helper looks at the level's bosses or the stage's spawn
 * points, acts on what is ready, and steps a frame before looking again, 60 to the second, until
 * its time is up. The level must have been started first.
 */
#include "BossStage.h"

#include "game/SpawnPoint.h"
#include "game/Spawner.h"

namespace pbtest {

using nlohmann::json;
using pb::AnimalPhase;

BossStage::BossStage(const std::string& stageId, int levelId, std::string bossKind)
    : BossLevelStage(stageId), levelId_(levelId), bossKind_(std::move(bossKind)) {}

std::shared_ptr<pb::Animal> BossStage::boss() const {
    if (!level || level->bosses.empty()) return nullptr;
    // The first entry stands for the boss; with several, the others are not looked at.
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
    // No frame runs between the strikes, and they stop early if a hit leaves the boss
    // invulnerable.
    auto b = boss();
    while (b && b->alive() && b->hp > 0 && b->vulnerable) b->hit();
}

void BossStage::minions(bool die, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
        for (const auto& point : stage->spawnPoints) {
            auto a = std::dynamic_pointer_cast<pb::Animal>(point->animal);
            // Minions on their way in or out are left for a later frame, once they stand idle.
            if (!a || !a->alive() || a->boss || a->phase != AnimalPhase::Idle) continue;
            if (die)
                a->die();
            else
                a->hide(true);
        }
        // Both are needed: an empty field may still have animals queued in the spawner.
        if (!level->spawner->hasWaitingAnimals() && !minionsOut()) return;
        frames(1);
    }
}

bool BossStage::minionsOut() const {
    for (const auto& point : stage->spawnPoints)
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
