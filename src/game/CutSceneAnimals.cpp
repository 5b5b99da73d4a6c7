/*
 * Makes the spawner of a cut-scene and fills it from the stage's layout. spawner() creates it,
 * queue() walks the entries that selected() lets through, and queuePreset() merges the options of
 * one animal and hands the request to the spawner. queuePreset() also works alone, for an animal
 * the layout does not list.
 */
#include "game/CutSceneAnimals.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Game.h"
#include "game/Environment.h"
#include "game/Spawner.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<Spawner> CutSceneAnimals::spawner(const Request& r) {
    const AnimalKinds& kinds = r.kinds ? *r.kinds : AnimalKinds::game();
    auto spawner = Spawner::create({.environment = r.stage,
                                    .modifiers = RunModifiers{.glitch = r.glitch},
                                    .quiet = true,
                                    .kinds = &kinds});
    // With noAnimals, or a stage that has no definition, the caller still gets a working spawner,
    // just with nothing queued by this call.
    if (!r.noAnimals && r.stage->definition)
        queue(*spawner, *r.stage->definition, r.secondAnimal, r.base, kinds);
    return spawner;
}

// The pointers lead into layout.animals, so the layout must outlive the result. An entry flagged
// only newAnimal is dropped when secondAnimal is true, one flagged only secondNewAnimal when it is
// false. An entry with several flags still comes out once, in layout order.
std::vector<const CutSceneAnimal*> CutSceneAnimals::selected(const StageLayout& layout,
                                                             bool secondAnimal) {
    std::vector<const CutSceneAnimal*> out;
    for (const auto& entry : layout.animals)
        if (entry.oldAnimal || (entry.newAnimal && !secondAnimal) ||
            (entry.secondNewAnimal && secondAnimal))
            out.push_back(&entry);
    return out;
}

void CutSceneAnimals::queue(Spawner& spawner, const StageLayout& layout, bool secondAnimal,
                            const std::function<nlohmann::json(const std::string&)>& base,
                            const AnimalKinds& kinds) {
    for (const CutSceneAnimal* entry : selected(layout, secondAnimal)) {
        Spawner::Entry when;
        when.delay = entry->delay;
        when.speed = entry->speed;
        when.spawnPoint = entry->spawnPoint;
        when.startingPosition = entry->startingPosition;
        queuePreset(spawner, {.layout = layout,
                              .preset = entry->type,
                              .base = base,
                              .attributes = entry->attributes,
                              .when = when,
                              .kinds = kinds});
    }
}

bool CutSceneAnimals::queuePreset(Spawner& spawner, const PresetRequest& r) {
    auto& utils = tessomar::ctx().utils;
    const auto& presets = app().config.game.animals.presets;
    const auto preset = presets.find(r.preset);
    if (preset == presets.end()) {
        utils.softError("[CutScene] " + r.layout.file + ": no animal preset \"" + r.preset + "\"");
        return false;
    }
    if (!r.kinds.has(preset->second.type)) {
        // Until every kind is built, a cut-scene goes on without the missing ones.
        utils.print("[CutScene] No animal kind \"" + preset->second.type +
                    "\" yet: " + r.layout.id + " goes without its " + r.preset);
        return false;
    }
    // The base function is given the kind from the preset, not the preset's name. Without one the
    // layers start from an empty object.
    nlohmann::json attributes = r.base ? r.base(preset->second.type) : nlohmann::json::object();
    AnimalOptions::layerOver(attributes, AnimalOptions::presetRecord(preset->second));
    AnimalOptions::layerOver(attributes, r.attributes);
    Spawner::AnimalRequest request;
    // Assigns only the Entry part of the request, its timing and place; the fields AnimalRequest
    // adds are set below.
    static_cast<Spawner::Entry&>(request) = r.when;
    request.attributes = std::move(attributes);
    request.autoAdd = true;
    spawner.createAnimal(request);
    return true;
}

}  // namespace pb
