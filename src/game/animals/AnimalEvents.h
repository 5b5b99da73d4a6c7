#pragma once

#include <memory>
#include <optional>

#include "tessomar/math/vec2.h"

// Bus events of the animals. Every spawner counts them, whoever created the
// animal, so only one spawner runs at a time.
namespace pb {

class AnimalInterface;
class SpawnPoint;

// Sent first thing in `die`.
struct AnimalDead {
    static constexpr auto name = "animalDead";
    std::shared_ptr<AnimalInterface> animal;
};

// An animal escaped: a ground animal that slid back alive (spawnPoint, and
// position = the target pose's), or a flyer that left the screen (position and
// rotation of the escape marker). It destroys itself right after.
struct AnimalHidden {
    static constexpr auto name = "animalHidden";
    std::shared_ptr<AnimalInterface> animal;
    std::shared_ptr<SpawnPoint> spawnPoint;
    tessomar::vec2 position;
    std::optional<double> rotation;
};

// A boss finished its retreat and is waiting again; its level adds it again.
struct BossHidden {
    static constexpr auto name = "bossHidden";
    std::shared_ptr<AnimalInterface> animal;
    std::shared_ptr<SpawnPoint> spawnPoint;
    tessomar::vec2 position;
};

// A boss starts its finishing flight: its level stops sending animals.
struct BossFinishing {
    static constexpr auto name = "bossFinishing";
    std::shared_ptr<AnimalInterface> animal;
};

// The bear lands from its finishing flight: its level rains hives on it.
struct BossStomp {
    static constexpr auto name = "bossStomp";
};

// Sent first thing in `destroy`.
struct AnimalDestroyed {
    static constexpr auto name = "animalDestroyed";
    std::shared_ptr<AnimalInterface> animal;
};

}  // namespace pb
