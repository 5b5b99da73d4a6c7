/*
 * Loads stage layouts on demand and caches them by id. A request goes to the cache first, then to
 * the list of known ids, and only then to the disk, where StageLayout::read checks the file's
 * content.
 */
#include "game/StageLayouts.h"

namespace pb {

const std::set<std::string>& StageLayouts::gameIds() {
    static const std::set<std::string> ids = {
        "stageEarlySpring",       "stageShinySpring",
        "stageSunnySummer",       "stageEndingSummer",
        "stageEarlyFall",         "stageRedFall",
        "stageRainyWinter",       "stageSnowyWinter",
        "stageGloomyGrotto",      "stageSpeedrun",
        "stageSpeedrunBad",       "stageSpeedrunNormal",
        "stageSpeedrunShiny",     "title",
        "transitionEarlySpring",  "transitionShinySpring",
        "transitionSunnySummer",  "transitionEndingSummer",
        "transitionEarlyFall",    "transitionRedFall",
        "transitionRainyWinter",  "transitionSnowyWinter",
        "transitionGloomyGrotto", "transitionGloomyGrottoCage",
        "transitionTheEnd",
    };
    return ids;
}

StageLayouts& StageLayouts::game() {
    // Built at the first call, so the runtime data folder is not asked for before a layout is
    // wanted.
    static StageLayouts layouts({.folder = runtimeDataDir() / "environments", .ids = gameIds()});
    return layouts;
}

StageLayouts::StageLayouts(Options options) : options_(std::move(options)) {}

std::shared_ptr<const StageLayout> StageLayouts::get(const std::string& id) {
    if (const auto it = read_.find(id); it != read_.end()) return it->second;
    const std::string where = options_.folder.string();
    if (!knows(id)) throw DataError(where, "", "no stage layout \"" + id + "\"");
    const auto path = options_.folder / (id + ".json");
    const auto layout =
        std::make_shared<const StageLayout>(StageLayout::read(loadTable(path), id, path.string()));
    // Reached only when loading and checking succeeded. A failed layout throws earlier and is not
    // cached, so the next request reads the file again.
    read_[id] = layout;
    return layout;
}

}  // namespace pb
