#pragma once

// A headless stage for the real animal kinds: the fixture layout, the game's
// kind table behind the spawner, every particle type and sound, the animals
// sheet, and a trace of the animal and mistake events.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/animals/Animal.h"
#include "src/StageHarness.h"

namespace pbtest {

class AnimalStage : public StageHarness {
public:
    explicit AnimalStage(std::uint64_t seed = 1234);

    // An animal of the game's kinds put on the waiting list (spawn point 1,
    // "left", unless the entry names another), shown on the next frame.
    std::shared_ptr<pb::Animal> add(nlohmann::json attributes, pb::Spawner::Entry entry = {});
    // Any kind, ground or flyer, as its own class; a flyer enters at the
    // entry's starting position when it names one.
    template <class Kind>
    std::shared_ptr<Kind> addAs(nlohmann::json attributes, pb::Spawner::Entry entry = {}) {
        return std::dynamic_pointer_cast<Kind>(addAnimal(std::move(attributes), entry));
    }
    // Out and idle at spawn point 1 (shown fast), its events forgotten; a
    // boss leaves its body in `bodies`, as the boss levels give it.
    template <class Kind>
    std::shared_ptr<Kind> idleAt(nlohmann::json attributes,
                                 std::shared_ptr<platform::Group> bodies = nullptr) {
        auto animal = std::dynamic_pointer_cast<Kind>(made(std::move(attributes), bodies));
        if (animal) showIdle(animal);
        return animal;
    }
    // Made, not added: it waits until a test shows it.
    std::shared_ptr<pb::Animal> make(nlohmann::json attributes);

    // "dead fox", "hidden fox @50,130", "destroyed fox", "bossHidden bear",
    // "mistake wolf", "missed tap", as they came; forgotten afterwards.
    Trace events();

    std::shared_ptr<pb::SpawnPoint> point(int index) const;

private:
    std::shared_ptr<pb::AnimalInterface> made(nlohmann::json attributes,
                                              std::shared_ptr<platform::Group> bodies);
    void showIdle(const std::shared_ptr<pb::AnimalInterface>& animal);
    std::shared_ptr<pb::AnimalInterface> addAnimal(nlohmann::json attributes,
                                                   pb::Spawner::Entry entry);

    Trace events_;
    std::vector<tessomar::Subscription> listening_;
};

}  // namespace pbtest
