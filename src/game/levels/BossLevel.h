#pragma once

#include <map>
#include <memory>

#include "config/Levels.h"
#include "game/levels/ArcadeLevel.h"

namespace platform {
class Group;
}

namespace pb {

class Animal;
struct AnimalDead;
struct BossFinishing;

// A level whose bosses come back wave after wave (definition type "boss"),
// each wave with fresh health and its own minions, until the final wave lets
// them die; it ends once every boss is dead and the field has been clear for
// its end delay. A boss-incoming intro runs before the lesson.
//
// A wave is won when its bosses are beaten and its minions are gone; while a
// boss keeps health the wave is sent again (a simple wave) or the boss comes
// back by itself (an infinite wave, whose minions spawn at random).
//
// It counts on the spawner having heard an animal's death or a boss's retreat
// before it looks at the field: the spawner subscribes at the level's
// creation, the level at its start.
class BossLevel : public ArcadeLevel {
public:
    using Options = ArcadeOptions;
    static constexpr double kQuickHealth = 0.2;  // under the developer's quick levels

    static std::shared_ptr<BossLevel> create(const Options& options);

    BossRecord bossDefinition;
    double endDelay = 0;
    double endTimer = 0;
    std::map<std::uint64_t, std::shared_ptr<Animal>> bosses;  // the living, by id
    int bossCount = 0;
    int hittableBossCount = 0;  // of the current wave, with health left
    int waveId = 0;             // 1 for the first wave; 0 before it
    const BossWave* wave = nullptr;
    double spawnTime = 0;
    bool finishing = false;
    bool lastLevel = false;
    std::weak_ptr<platform::Group> deadBossGroup;
    // Options every boss is created with beside its kind (a challenge's `noFinish`).
    nlohmann::json bossAttributes = nlohmann::json::object();

    void startLevel() override;
    void stopLevel(LevelStatus status) override;
    void updateLevel(const Frame& frame) override;

    void sendNextWave();
    // A new wave, or the current one again (living bosses, its minions).
    virtual void sendWave(bool newWave);
    void checkWaveEnd();

    void animalDead(const AnimalDead& event);
    void bossFinishing(const BossFinishing& event);
    void animalHidden(const AnimalHidden& event) override;
    void bossHidden(const BossHidden& event) override;

protected:
    // The arcade level's initialiser, the fields and the scorer; the intro
    // and the lesson unless `noTutorial` is set.
    virtual void superBoss(const Options& options);
    // By hand: the living bosses go once the level has stopped, before the
    // spawner that made them.
    void onDestroy() override;
    void spawnMinion();

private:
    void sendMinions();
    platform::Token animalDead_;
};

}  // namespace pb
