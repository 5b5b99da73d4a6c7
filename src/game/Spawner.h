#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/AnimalsDefinition.h"
#include "game/Frame.h"
#include "game/RunModifiers.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/math/vec2.h"

namespace platform {
class Group;
}

namespace pb {

class AnimalInterface;
class AnimalKinds;
struct AnimalOptions;
struct AnimalPreset;
class Environment;
struct AnimalDead;
struct AnimalHidden;
struct AnimalDestroyed;
struct BossHidden;

// Brings animals onto the stage: ground animals at spawn points, flyers from a
// screen edge. It keeps the animals waiting to appear and the flyers on stage,
// draws random animals by weight within per-kind limits, applies the run's
// modifiers, and counts living, hittable, waiting and dead animals from the
// animal events on the bus, whoever created the animal.
class Spawner : public tessomar::Object {
public:
    struct Options {
        std::shared_ptr<Environment> environment;
        std::optional<RunModifiers> modifiers;
        std::map<std::string, int> limits;  // kind -> most waiting or shown; none: unlimited
        bool quiet = false;                 // no console lines
        std::optional<AnimalsDefinition> animalsDefinition;
        const AnimalKinds* kinds = nullptr;  // the game's kinds when absent
    };

    // How an animal waits and comes out (the options of createAnimal,
    // createRandomAnimal and addAnimal).
    struct Entry {
        double delay = 0;               // seconds before it may appear
        double speed = 1;               // slides or flights a second
        std::optional<int> spawnPoint;  // a fixed point, by index
        std::optional<std::string> spawnGroup;
        std::optional<tessomar::vec2> startingPosition;  // flyers
        bool prioritary = false;                         // released before the others (bosses)
    };
    struct AnimalRequest : Entry {
        // createAnimal: the animal options with `type`; createRandomAnimal
        // takes the drawn preset's instead.
        nlohmann::json attributes;
        bool autoAdd = false;
        std::weak_ptr<platform::Group> deadBossGroup;
    };
    struct Waiting : Entry {
        std::shared_ptr<AnimalInterface> animal;
    };

    static std::shared_ptr<Spawner> create(const Options& options);
    Spawner();
    ~Spawner() override;

    bool quiet = false;
    std::shared_ptr<Environment> environment;
    std::map<std::string, int> limits;
    bool ignoreLimits = false;
    std::optional<AnimalsDefinition> animalsDefinition;
    // Preset -> adjusted weight, in the definition's order.
    std::vector<std::pair<std::string, double>> probabilities;
    double probaTotal = 0;
    std::map<std::uint64_t, Waiting> waitingAnimals;  // by animal id
    int waitingAnimalCount = 0;
    int animalCount = 0;
    int hittableAnimalCount = 0;
    std::map<std::uint64_t, std::shared_ptr<AnimalInterface>> birds;
    int birdCount = 0;
    std::map<std::uint64_t, std::weak_ptr<AnimalInterface>> deadAnimals;
    int deadAnimalCount = 0;
    std::map<std::string, int> animalTypes;  // kind -> waiting or shown

    void setAnimalsDefinition(std::optional<AnimalsDefinition> definition);
    // The weights and every animal made afterwards follow the new modifiers.
    void setModifiers(std::optional<RunModifiers> modifiers);
    const std::optional<RunModifiers>& modifiers() const { return modifiers_; }
    void ignoreAnimalLimits(bool flag) { ignoreLimits = flag; }
    // Nothing without weights or with 10 animals waiting.
    std::shared_ptr<AnimalInterface> createRandomAnimal(const AnimalRequest& request);
    std::shared_ptr<AnimalInterface> createRandomAnimal();
    // Nothing for a kind the table cannot create (a soft error names it).
    std::shared_ptr<AnimalInterface> createAnimal(const AnimalRequest& request);
    void addAnimal(std::shared_ptr<AnimalInterface> animal, const Entry& entry);
    void addAnimal(std::shared_ptr<AnimalInterface> animal);
    void flush();
    void hideAnimals();

    bool hasLivingAnimals() const { return animalCount > 0; }
    bool hasHittableAnimals() const { return hittableAnimalCount > 0; }
    bool hasWaitingAnimals() const { return waitingAnimalCount > 0; }
    bool hasDeadAnimals() const { return deadAnimalCount > 0; }
    // The table it creates from, with the kinds' traits.
    const AnimalKinds& kinds() const { return *kinds_; }
    bool isClear() const {
        return animalCount <= 0 && deadAnimalCount <= 0 && waitingAnimalCount <= 0;
    }

    void enterFrame(const Frame& frame);

    // The bus events.
    void animalHidden(const AnimalHidden& event);
    void bossHidden(const BossHidden& event);
    void animalDead(const AnimalDead& event);
    void animalDestroyed(const AnimalDestroyed& event);

protected:
    void onDestroy() override;

private:
    // What the spawner counted for an animal it showed.
    struct Shown {
        std::string type;
        bool hittable = false;
        bool flying = false;
    };

    // The animals it counts on a console line: how many, and of which kind.
    struct Counts {
        bool withDead = false;
    };
    struct Tag {
        const AnimalInterface& animal;
    };
    template <class... Parts>
    void log(const Parts&... parts) const;
    void append(const Counts& counts) const;
    void append(const Tag& tag) const;
    void append(std::string_view text) const { line_ += text; }
    void append(long long number) const;

    void weigh();
    const std::string& drawPreset() const;
    bool drawReplacement(const std::string& kind) const;
    // The options of a record with every layer over it; `replace`: the kind's
    // modifier swaps it for another.
    AnimalOptions layered(nlohmann::json record, bool replace) const;
    std::shared_ptr<const AnimalOptions> presetOptions(const std::string& name,
                                                       const AnimalPreset& preset, bool replace);
    std::shared_ptr<AnimalInterface> made(const AnimalOptions& options,
                                          const AnimalRequest& request);
    const KindModifier* modifierOf(const std::string& kind) const;
    const AnimalsEntry* definitionOf(const std::string& kind) const;
    bool release(Waiting& entry);
    bool showFlyer(Waiting& entry, double speed);
    bool showOnGround(Waiting& entry, double speed);
    void countGone(const AnimalInterface& animal, const Shown& shown);

    // The nodes of a map's erased entries, kept for its next ones: animals come
    // and go all play long, and their bookkeeping need not allocate.
    template <class Map>
    class KeptNodes {
    public:
        typename Map::mapped_type& at(Map& map, std::uint64_t id) {
            if (const auto it = map.find(id); it != map.end()) return it->second;
            if (spare_.empty()) return map[id];
            auto node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = id;
            return map.insert(std::move(node)).position->second;
        }
        void erase(Map& map, typename Map::iterator it) {
            auto node = map.extract(it);
            node.mapped() = {};  // lets go of the animal
            spare_.push_back(std::move(node));
        }
        bool erase(Map& map, std::uint64_t id) {
            const auto it = map.find(id);
            if (it == map.end()) return false;
            erase(map, it);
            return true;
        }

    private:
        std::vector<typename Map::node_type> spare_;
    };

    const AnimalKinds* kinds_ = nullptr;
    std::optional<RunModifiers> modifiers_;
    // Preset -> attributes of a record entry; outlives later definitions.
    std::map<std::string, nlohmann::json> animalAttributes_;
    // The drawn presets' options, each read once from its layers at its first
    // draw; a change of the layers empties it.
    struct PresetOptions;
    std::unique_ptr<PresetOptions> presetOptions_;
    mutable std::string line_;  // the console line being put together, reused
    std::map<std::uint64_t, Shown> shown_;
    KeptNodes<decltype(waitingAnimals)> waitingNodes_;
    KeptNodes<decltype(shown_)> shownNodes_;
    KeptNodes<decltype(birds)> birdNodes_;
    KeptNodes<decltype(deadAnimals)> deadNodes_;
    // Bosses that retreated and are still counted in animalTypes.
    std::set<std::uint64_t> retreatedBosses_;
    std::vector<std::uint64_t> releaseOrder_;  // reused each frame
};

}  // namespace pb
