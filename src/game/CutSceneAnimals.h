#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Spawner.h"
#include "game/StageLayout.h"

namespace pb {

class AnimalKinds;
class Environment;

// The animals a transition layout lists for its cut-scenes: which entries
// come out (every `oldAnimal`; the `newAnimal` ones, or with `secondAnimal`
// the `secondNewAnimal` ones) and how they are queued on the cut-scene's
// spawner.
class CutSceneAnimals {
public:
    struct Request {
        std::shared_ptr<Environment> stage;  // the cut-scene, with its layout
        bool glitch = false;                 // the one run modifier of a cut-scene
        bool secondAnimal = false;
        bool noAnimals = false;
        std::function<nlohmann::json(const std::string& kind)> base;
        const AnimalKinds* kinds = nullptr;  // the game's when absent
    };
    // The cut-scene's own quiet spawner, with the selected animals queued.
    static std::shared_ptr<Spawner> spawner(const Request& request);

    static std::vector<const CutSceneAnimal*> selected(const StageLayout& layout,
                                                       bool secondAnimal);
    // Queues each selected entry with its delay, speed, spawn point and
    // starting position. Its options are `base` (given the kind), then the preset of its type,
    // then the entry's own attributes, later ones winning. A preset the tuning
    // table lacks, or a kind the game cannot make yet, is left out with a line.
    static void queue(Spawner& spawner, const StageLayout& layout, bool secondAnimal,
                      const std::function<nlohmann::json(const std::string& kind)>& base,
                      const AnimalKinds& kinds);

    // One animal of a preset of the tuning table, queued with `when`: `base`
    // (given the kind), then the preset, then `attributes`. False, with a
    // line, when the table lacks the preset or the game the kind.
    struct PresetRequest {
        const StageLayout& layout;  // named in the lines
        const std::string& preset;
        std::function<nlohmann::json(const std::string& kind)> base;
        const nlohmann::json& attributes;
        Spawner::Entry when;
        const AnimalKinds& kinds;
    };
    static bool queuePreset(Spawner& spawner, const PresetRequest& request);
};

}  // namespace pb
