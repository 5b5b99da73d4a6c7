/*
 * Keeps the table that turns a level type's name into a level object: game() fills it once, and
 * create() looks the name up and calls the stored function.
 */
#include "game/levels/LevelTypes.h"

#include "game/levels/BearLevel.h"
#include "game/levels/BossLevel.h"
#include "game/levels/MachineLevel.h"
#include "game/levels/SimpleLevel.h"

namespace pb {

// The table is built on the first call and is const from then on, so later calls share one
// instance.
const LevelTypes& LevelTypes::game() {
    // Every type of the level list has its class.
    static const LevelTypes types = [] {
        LevelTypes t;
        t.add("arcade", [](const ArcadeLevel::ArcadeOptions& o) { return SimpleLevel::create(o); });
        t.add("boss", [](const ArcadeLevel::ArcadeOptions& o) { return BossLevel::create(o); });
        t.add("bear", [](const ArcadeLevel::ArcadeOptions& o) { return BearLevel::create(o); });
        t.add("machine",
              [](const ArcadeLevel::ArcadeOptions& o) { return MachineLevel::create(o); });
        return t;
    }();
    return types;
}

LevelTypes& LevelTypes::add(std::string type, Create create) {
    types_.add(std::move(type), std::move(create));
    return *this;
}

bool LevelTypes::has(std::string_view type) const {
    const Create* create = types_.find(type);
    // An entry holding an empty function counts as absent, in line with create(), which must not
    // call one because std::function would throw.
    return create && *create;
}

std::shared_ptr<Level> LevelTypes::create(std::string_view type,
                                          const ArcadeLevel::ArcadeOptions& options) const {
    const Create* create = types_.find(type);
    if (!create || !*create) return nullptr;
    return (*create)(options);
}

}  // namespace pb
