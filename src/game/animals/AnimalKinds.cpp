#include "game/animals/AnimalKinds.h"

#include "game/animals/AnimalInterface.h"
#include "game/animals/ArmadilloOverheatVersion.h"
#include "game/animals/Bat.h"
#include "game/animals/Bird.h"
#include "game/animals/Fox.h"
#include "game/animals/Frog.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Rabbit.h"
#include "game/animals/Raccoon.h"
#include "game/animals/Skunk.h"
#include "game/animals/Tortoise.h"
#include "game/animals/Wolf.h"
#include "tessomar/Context.h"

namespace pb {

const AnimalKinds& AnimalKinds::game() {
    // The kinds register here as they are built: "fox", "wolf", "rabbit",
    // "raccoon", "tortoise", "frog", "porcupine", "skunk", "bird", "bat",
    // "wildboar", "armadillo", "armadilloOverheat", "snake", "bear".
    static const AnimalKinds kinds = [] {
        AnimalKinds k;
        k.add("fox", [](const AnimalOptions& o) { return Fox::create(o); });
        k.add("rabbit", [](const AnimalOptions& o) { return Rabbit::create(o); });
        k.add("raccoon", [](const AnimalOptions& o) { return Raccoon::create(o); });
        k.add("porcupine", [](const AnimalOptions& o) { return Porcupine::create(o); });
        k.add("wolf", [](const AnimalOptions& o) { return Wolf::create(o); });
        k.add("tortoise", [](const AnimalOptions& o) { return Tortoise::create(o); });
        k.add("frog", [](const AnimalOptions& o) { return Frog::create(o); });
        k.add("skunk", [](const AnimalOptions& o) { return Skunk::create(o); });
        k.add("bird", [](const AnimalOptions& o) { return Bird::create(o); });
        k.add("bat", [](const AnimalOptions& o) { return Bat::create(o); });
        k.add("armadilloOverheat",
              [](const AnimalOptions& o) { return ArmadilloOverheatVersion::create(o); });
        return k;
    }();
    return kinds;
}

AnimalKinds& AnimalKinds::add(std::string kind, Create create) {
    kinds_[std::move(kind)] = std::move(create);
    return *this;
}

bool AnimalKinds::has(std::string_view kind) const {
    return kinds_.find(kind) != kinds_.end();
}

std::vector<std::string> AnimalKinds::names() const {
    std::vector<std::string> out;
    out.reserve(kinds_.size());
    for (const auto& [name, create] : kinds_) out.push_back(name);
    return out;
}

std::shared_ptr<AnimalInterface> AnimalKinds::create(const AnimalOptions& options) const {
    auto& utils = tessomar::ctx().utils;
    const auto it = kinds_.find(options.type);
    if (it == kinds_.end() || !it->second) {
        utils.softError("[Spawner] Unknown animal kind \"" + options.type + "\"");
        return nullptr;
    }
    auto animal = it->second(options);
    if (!animal) utils.softError("[Spawner] The kind \"" + options.type + "\" made no animal");
    return animal;
}

}  // namespace pb
