#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/StageLayout.h"

namespace pb {

class AnimalKinds;
class Spawner;

// The animals a transition layout lists for its cut-scenes: which entries
// come out (every `oldAnimal`; the `newAnimal` ones, or with `secondAnimal`
// the `secondNewAnimal` ones) and how they are queued on the cut-scene's
// spawner.
class CutSceneAnimals {
public:
    static std::vector<const CutSceneAnimal*> selected(const StageLayout& layout,
                                                       bool secondAnimal);
    // Queues each selected entry with its delay, speed, spawn point and
    // starting position. Its options are `base` (given the kind), then the preset of its type,
    // then the entry's own attributes, later ones winning. A preset the tuning
    // table lacks, or a kind the game cannot make yet, is left out with a line.
    static void queue(Spawner& spawner, const StageLayout& layout, bool secondAnimal,
                      const std::function<nlohmann::json(const std::string& kind)>& base,
                      const AnimalKinds& kinds);
};

}  // namespace pb
