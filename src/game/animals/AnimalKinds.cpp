#include "game/animals/AnimalKinds.h"

#include "game/animals/AnimalInterface.h"
#include "game/animals/Fox.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Rabbit.h"
#include "game/animals/Raccoon.h"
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
        return k;
    }();
    return kinds;
}

AnimalKinds& AnimalKinds::add(std::string kind, Create create) {
    kinds_.add(std::move(kind), std::move(create));
    return *this;
}

bool AnimalKinds::has(std::string_view kind) const {
    return kinds_.find(kind) != nullptr;
}

std::vector<std::string> AnimalKinds::names() const {
    return kinds_.names();
}

std::shared_ptr<AnimalInterface> AnimalKinds::create(const AnimalOptions& options) const {
    auto& utils = tessomar::ctx().utils;
    const Create* make = kinds_.find(options.type);
    if (!make || !*make) {
        utils.softError("[Spawner] Unknown animal kind \"" + options.type + "\"");
        return nullptr;
    }
    auto animal = (*make)(options);
    if (!animal) utils.softError("[Spawner] The kind \"" + options.type + "\" made no animal");
    return animal;
}

}  // namespace pb
