/*
 * Makes animals from presets or plain attributes, queues them, and moves them onto the stage as
 * their delays run out. A creation call layers the options, has the kinds table build the animal
 * and, with autoAdd, puts it in the waiting map; enterFrame then releases what is due, to the sky
 * or to a spawn point. From there the bus events take over, carrying an id from the shown map to
 * the dead list and finally out of it. The counters stand beside the maps and are changed by hand,
 * so a step that moves an id has to change both.
 */
#include "game/Spawner.h"

#include <charconv>
#include <cmath>
#include <tuple>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Environment.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// Checked for random creation alone; createAnimal and addAnimal can fill the queue beyond it.
constexpr int kMaxWaitingForRandom = 10;
constexpr int kMaxDraws = 10;

// For the warnings; the play-long lines put it together in place.
std::string tag(const AnimalInterface& animal) {
    return animal.type + " #" + std::to_string(animal.id());
}

// Decides whether cached options still fit their preset. A field missing from these lists could
// change in the table without the options being read again.
bool samePreset(const AnimalPreset& a, const AnimalPreset& b) {
    return std::tie(a.type, a.health, a.points, a.attachment, a.fartPower) ==
           std::tie(b.type, b.health, b.points, b.attachment, b.fartPower);
}

}  // namespace

struct Spawner::PresetOptions {
    struct Entry {
        AnimalPreset preset;  // what it was read from: a preset changed in the table is read again
        // As it is, and replaced by its modifier's kind; shared, so a spawn in
        // progress keeps its options through a change of the layers.
        std::shared_ptr<const AnimalOptions> options[2];
    };
    std::map<std::string, Entry, std::less<>> byName;
};

// Constructor and destructor stand here because the unique_ptr needs the complete PresetOptions to
// delete it, and the header merely declares that type.
Spawner::Spawner() : presetOptions_(std::make_unique<PresetOptions>()) {}
Spawner::~Spawner() = default;

std::shared_ptr<Spawner> Spawner::create(const Options& options) {
    auto self = make<Spawner>();
    self->quiet = options.quiet;
    self->environment = options.environment;
    self->modifiers_ = options.modifiers;
    self->limits = options.limits;
    // Kept as a plain pointer, so a table passed in has to outlive the spawner.
    self->kinds_ = options.kinds ? options.kinds : &AnimalKinds::game();
    // Comes after the modifiers are set, since it weighs the presets at once and the modifiers
    // change the weights.
    if (options.animalsDefinition) self->setAnimalsDefinition(options.animalsDefinition);
    // Deaf before its teardown: the animals it destroys then are none of its counts' business.
    auto& bus = tessomar::ctx().bus;
    self->ownFirst(bus.on<AnimalHidden>(self->callback(&Spawner::animalHidden)));
    self->ownFirst(bus.on<BossHidden>(self->callback(&Spawner::bossHidden)));
    self->ownFirst(bus.on<AnimalDead>(self->callback(&Spawner::animalDead)));
    self->ownFirst(bus.on<AnimalDestroyed>(self->callback(&Spawner::animalDestroyed)));
    return self;
}

// --- console lines ----------------------------------------------------------------
// Put together in one reused text: spawns and escapes print them all play long.

template <class... Parts>
void Spawner::log(const Parts&... parts) const {
    if (quiet) return;
    // The parts are appended in argument order through the overloads of append. They all write to
    // the one line_, so an append must not log anything itself: that would overwrite the line
    // being built.
    line_.assign("[Spawner] ");
    (append(parts), ...);
    tessomar::ctx().utils.print(line_);
}

namespace {

template <class Number>
void appendDigits(std::string& line, Number number) {
    // The longest 64-bit integer takes 20 characters, sign included, so it fits. to_chars writes
    // no terminator, hence the append by range.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.append(digits, end);
}

}  // namespace

void Spawner::append(long long number) const {
    appendDigits(line_, number);
}

void Spawner::append(const Tag& tag) const {
    append(tag.animal.type);
    append(" #");
    appendDigits(line_, tag.animal.id());
}

// The struct carries just a flag; the numbers are the members' values at the moment of the call.
// Whoever wants the new totals printed has to update them first, as showFlyer and animalDead do.
void Spawner::append(const Counts& counts) const {
    append(", #animals=");
    append(animalCount);
    append(", #hittables=");
    append(hittableAnimalCount);
    append(", #birds=");
    append(birdCount);
    if (!counts.withDead) return;
    append(", #dead=");
    append(deadAnimalCount);
}

// A non-null result also proves that modifiers_ is set; weigh relies on that when it reads
// flowerRatio without a test.
const KindModifier* Spawner::modifierOf(const std::string& kind) const {
    return modifiers_ ? modifiers_->kind(kind) : nullptr;
}

const AnimalsEntry* Spawner::definitionOf(const std::string& kind) const {
    return animalsDefinition ? animalsDefinition->find(kind) : nullptr;
}

// --- weights ------------------------------------------------------------------

void Spawner::setAnimalsDefinition(std::optional<AnimalsDefinition> definition) {
    animalsDefinition = std::move(definition);
    if (animalsDefinition)
        for (const auto& e : animalsDefinition->entries) {
            // Only record entries touch the stored attributes: with attributes they replace them,
            // without they remove them. Presets the new definition does not mention keep what an
            // earlier one stored.
            if (!e.record) continue;
            if (e.attributes)
                animalAttributes_[e.preset] = *e.attributes;
            else
                animalAttributes_.erase(e.preset);
        }
    weigh();
}

void Spawner::setModifiers(std::optional<RunModifiers> modifiers) {
    modifiers_ = std::move(modifiers);
    weigh();
}

void Spawner::weigh() {
    // Both setters end here once the layers have changed, so options built from the old layers are
    // dropped before the next draw.
    presetOptions_->byName.clear();
    probabilities.clear();
    probaTotal = 0;
    // The total stays 0 then, which makes createRandomAnimal return nothing.
    if (!animalsDefinition) return;
    const auto& presets = app().config.game.animals.presets;
    for (const auto& e : animalsDefinition->entries) {
        const auto preset = presets.find(e.preset);
        if (preset == presets.end()) {
            tessomar::ctx().utils.softError("[Spawner] Unknown animal preset \"" + e.preset + "\"");
            // The skipped entry adds nothing to the total, so its share falls to the other
            // presets.
            continue;
        }
        double weight = e.proba;
        if (const KindModifier* m = modifierOf(preset->second.type)) {
            if (m->ratio) weight *= *m->ratio;
            // Shifts weight between a preset with an attachment and its plain partner. With both
            // at 10 and a ratio of 1.5, the first goes to 15 and the partner to 10 * 0.5 = 5, so
            // the pair still sums to 20. Kinds without a modifier are not shifted.
            if (const auto r = modifiers_->flowerRatio) {
                if (preset->second.attachment) weight *= *r;
                if (animalsDefinition->find("flower" + e.preset)) weight *= 2 - *r;
            }
        }
        probabilities.emplace_back(e.preset, weight);
        probaTotal += weight;
    }
}

// The first preset whose running sum passes r: one of weight 0 is never taken.
const std::string& Spawner::drawPreset() const {
    // With weights 5, 0 and 15 and a random 0.5, r is 10: the sum 5 does not pass it, the 0 is
    // skipped, and 20 does, so the third is taken. At least one weight must be positive, or there
    // is no last name to return; the caller's test of probaTotal sees to that.
    const double r = tessomar::ctx().platform.random() * probaTotal;
    double sum = 0;
    const std::string* last = nullptr;
    for (const auto& [name, weight] : probabilities) {
        if (weight <= 0) continue;
        sum += weight;
        last = &name;
        if (sum > r) return name;
    }
    return *last;  // rounding left none
}

// --- creating -------------------------------------------------------------------

std::shared_ptr<AnimalInterface> Spawner::createRandomAnimal() {
    return createRandomAnimal(AnimalRequest{});
}

std::shared_ptr<AnimalInterface> Spawner::createRandomAnimal(const AnimalRequest& request) {
    // Written as a negation so that a total that is not a number is refused as well. A positive
    // total means that drawPreset has a positive weight to find.
    if (!(probaTotal > 0) || waitingAnimalCount >= kMaxWaitingForRandom) return nullptr;
    const auto& presets = app().config.game.animals.presets;
    const std::string* name = nullptr;
    for (int draw = 1; draw <= kMaxDraws; ++draw) {
        name = &drawPreset();
        if (ignoreLimits) break;
        // weigh keeps only names it found in this table, so at() succeeds as long as the preset
        // has not been removed since.
        const auto& kind = presets.at(*name).type;
        // Presets of the same kind share one limit. With a limit of 3 and 3 counted, 3 < 3 fails
        // and another name is drawn; with 2 counted the draw stands. A kind without a limit is
        // taken at once.
        const auto limit = limits.find(kind);
        if (limit == limits.end()) break;
        const auto count = animalTypes.find(kind);
        if ((count == animalTypes.end() ? 0 : count->second) < limit->second) break;
        // The tenth draw is taken even at the limit.
    }
    const AnimalPreset& preset = presets.at(*name);
    const auto options = presetOptions(*name, preset, drawReplacement(preset.type));
    // Without a live group the cached options are used directly. They are shared between spawns
    // and const, so a group has to go into a copy.
    if (request.deadBossGroup.expired()) return made(*options, request);
    AnimalOptions withGroup = *options;
    withGroup.deadBossGroup = request.deadBossGroup;
    return made(withGroup, request);
}

std::shared_ptr<AnimalInterface> Spawner::createAnimal(const AnimalRequest& request) {
    // Attributes left unset are a JSON null; an empty object stands in for them so that the layers
    // have something to fill.
    nlohmann::json record =
        request.attributes.is_object() ? request.attributes : nlohmann::json::object();
    const auto type = record.find("type");
    // Settled before the record is moved away, because `type` points into it. The string test
    // comes first, as get_ref throws on another type.
    const bool replace = type != record.end() && type->is_string() &&
                         drawReplacement(type->get_ref<const std::string&>());
    AnimalOptions options = layered(std::move(record), replace);
    options.deadBossGroup = request.deadBossGroup;
    return made(options, request);
}

// The kind's modifier may swap it for another kind, drawn at each creation.
bool Spawner::drawReplacement(const std::string& kind) const {
    const KindModifier* m = modifierOf(kind);
    // A random number is drawn only for a kind that has a replacement. With a replaceRatio of
    // 0.25, a draw of 0.1 swaps the kind and 0.6 keeps it.
    return m && m->replaceBy && tessomar::ctx().platform.random() < m->replaceRatio;
}

AnimalOptions Spawner::layered(nlohmann::json record, bool replace) const {
    // The order of the layers matters: stored attributes, then the definition's parameters, then
    // the modifiers, whose factors multiply what the earlier layers left. The kind is read once,
    // up front, and serves as the key for these lookups.
    const auto type = record.find("type");
    std::string kind = type != record.end() && type->is_string() ? type->get<std::string>() : "";
    if (const auto stored = animalAttributes_.find(kind); stored != animalAttributes_.end())
        AnimalOptions::layerOver(record, stored->second);
    if (const AnimalsEntry* entry = definitionOf(kind); entry && entry->record)
        AnimalOptions::layerOver(record, entry->parameters);
    if (modifiers_) {
        if (modifiers_->glitch) record["glitch"] = *modifiers_->glitch;
        const KindModifier* m = modifierOf(kind);
        if (m && m->replaceBy && replace) {
            // The drawn preset's points and health stay.
            kind = *m->replaceBy;
            record["type"] = kind;
            // From here the new kind's modifier applies, if it has one. Its own replaceBy is not
            // followed, so a swap goes one step and cannot loop.
            m = modifierOf(kind);
        }
        if (m) {
            // A health of 40 with an hp factor of 1.5 becomes 60. The contains test keeps
            // operator[] from adding a null health to a record that has none.
            if (m->hp && record.contains("health") && record["health"].is_number())
                record["health"] = record["health"].get<double>() * *m->hp;
            // Only the skunk's modifier has a fart power.
            if (m->fartPower && record.contains("fartPower") && record["fartPower"].is_number())
                record["fartPower"] = record["fartPower"].get<double>() * *m->fartPower;
            AnimalOptions::layerDefaults(record, m->defaults);
        }
    }
    return AnimalOptions::fromRecord(record, "Spawner");
}

std::shared_ptr<const AnimalOptions> Spawner::presetOptions(const std::string& name,
                                                            const AnimalPreset& preset,
                                                            bool replace) {
    auto& byName = presetOptions_->byName;
    auto it = byName.find(name);
    if (it == byName.end()) it = byName.emplace(name, PresetOptions::Entry{.preset = preset}).first;
    auto& entry = it->second;
    // The fresh entry has both slots empty, so a changed preset gets its plain and its replaced
    // options built anew.
    if (!samePreset(entry.preset, preset)) entry = {.preset = preset};
    // Each variant is built at its first use; a preset whose replacement is never drawn never
    // fills slot 1.
    auto& options = entry.options[replace ? 1 : 0];
    if (!options)
        options = std::make_shared<const AnimalOptions>(
            layered(AnimalOptions::presetRecord(preset), replace));
    return options;
}

std::shared_ptr<AnimalInterface> Spawner::made(const AnimalOptions& options,
                                               const AnimalRequest& request) {
    auto animal = kinds_->create(options);
    // A failed creation returns null and queues nothing. Without autoAdd the caller has to pass
    // the animal to addAnimal before it can appear.
    if (animal && request.autoAdd) addAnimal(animal, request);
    return animal;
}

void Spawner::addAnimal(std::shared_ptr<AnimalInterface> animal) {
    addAnimal(std::move(animal), Entry{});
}

void Spawner::addAnimal(std::shared_ptr<AnimalInterface> animal, const Entry& entry) {
    if (!animal || !animal->alive()) return;
    const auto id = animal->id();
    Waiting waiting;
    static_cast<Entry&>(waiting) = entry;
    // The negated test catches zero, negative values and NaN; isfinite catches infinity.
    if (!(waiting.speed > 0) || !std::isfinite(waiting.speed)) {
        // Slides last 1 / speed and idle times divide by it.
        log("Warning: speed ", tessomar::Utils::numberText(waiting.speed), " of ", Tag{*animal},
            ", 1 used");
        waiting.speed = 1;
    }
    // Copied rather than moved, because the warning and the kind count below still read the
    // animal.
    waiting.animal = animal;
    // Must be asked before the next line inserts the id. An animal added twice takes the new delay
    // and speed but is counted once.
    const bool again = waitingAnimals.count(id) > 0;
    waitingNodes_.at(waitingAnimals, id) = std::move(waiting);
    if (again) {
        tessomar::ctx().utils.softError(
            "[Spawner] Warning: Trying to add an animal that's already in the waiting list " +
            tag(*animal));
        return;
    }
    ++waitingAnimalCount;
    // A boss back from its retreat is still counted for its kind.
    if (!retreatedBosses_.erase(id)) ++animalTypes[animal->type];
}

void Spawner::flush() {
    log("Start flush animals, #waiting=", waitingAnimalCount, ", #dead=", deadAnimalCount);
    // Taken into a local map so that the loops are not disturbed when destroying an animal leads
    // back into this class. Animals already shown are left alone.
    auto waiting = std::move(waitingAnimals);
    waitingAnimals.clear();
    waitingAnimalCount = 0;
    // All are filed as dead before the first is destroyed. animalDestroyed then finds them in
    // deadAnimals, instead of reporting animals that were not yet dead.
    for (auto& [id, w] : waiting) {
        deadNodes_.at(deadAnimals, id) = w.animal;
        ++deadAnimalCount;
        --animalTypes[w.animal->type];
    }
    for (auto& [id, w] : waiting)
        if (w.animal->alive()) w.animal->destroy();  // its "animalDestroyed" takes it out again
    log("End flush animals, #waiting=", waitingAnimalCount, ", #dead=", deadAnimalCount);
}

void Spawner::hideAnimals() {
    if (environment && environment->alive()) environment->hideAnimals();
    // A copy, because a hidden bird's event erases it from birds; the copied pointers also keep
    // the birds alive through the loop.
    const auto flyers = birds;
    for (const auto& [id, bird] : flyers)
        if (bird->alive()) bird->hide();
}

// --- the frame -------------------------------------------------------------------

void Spawner::enterFrame(const Frame& frame) {
    if (!birds.empty()) {
        const auto flyers = birds;  // a flyer may leave during its frame
        for (const auto& [id, bird] : flyers)
            if (bird->alive()) bird->enterFrame(frame);
    }
    // The flyers above get their frame even when paused, with the flag in it; delays and releases
    // stand still.
    if (frame.paused || waitingAnimals.empty()) return;
    // A delay of 0.05 with frames of 0.02 goes to 0.03, 0.01 and then below 0, so the animal is
    // due on the third frame.
    for (auto& [id, w] : waitingAnimals)
        if (w.delay > 0) w.delay -= frame.dt;
    // Holds releases back while an animal is on stage; the delays have run on all the same.
    if (app().config.debug.oneAnimal && animalCount > 0) return;
    for (const bool prioritary : {true, false}) {
        // Releasing erases from waitingAnimals, so the due ids are collected first, in ascending
        // order. The list is a member, so showing an animal must not lead back into enterFrame.
        releaseOrder_.clear();
        for (const auto& [id, w] : waitingAnimals)
            if (w.prioritary == prioritary && w.delay <= 0) releaseOrder_.push_back(id);
        for (const auto id : releaseOrder_) {
            const auto it = waitingAnimals.find(id);
            if (it == waitingAnimals.end()) continue;  // gone while others came out
            // Has to be a copy: release gives the map's node back and clears its value, while the
            // animal and its settings are still needed for show.
            auto keep = it->second;
            if (keep.animal->alive()) release(keep);
        }
    }
}

// False means that nothing was changed and the animal stays queued, to be tried again on a later
// frame.
bool Spawner::release(Waiting& entry) {
    auto& animal = *entry.animal;
    const KindModifier* m = modifierOf(animal.type);
    // An entry speed of 2 under a modifier of 1.5 gives 3. entry.speed itself stays 2, as
    // showOnGround divides the idle time by it.
    const double speed = entry.speed * (m && m->speed ? *m->speed : 1);
    return animal.flying ? showFlyer(entry, speed) : showOnGround(entry, speed);
}

bool Spawner::showFlyer(Waiting& entry, double speed) {
    // Without an environment, or without a capacity from it, the number of flyers is not limited.
    const auto capacity = environment ? environment->flyingCapacity() : std::nullopt;
    if (capacity && birdCount >= *capacity) return false;  // the sky is full
    auto& animal = *entry.animal;
    // Used when neither the request nor the kind's traits give a starting position.
    tessomar::vec2 position{-25, 100};
    if (entry.startingPosition) {
        position = *entry.startingPosition;
    } else if (const auto at = kinds_->traits(animal.type).startingPosition;
               const auto* start = at ? at(app().config.game) : nullptr) {
        auto& platform = tessomar::ctx().platform;
        bool left = platform.random() < 0.5;
        // The definition overrides the random side; a startFrom other than "left" means the right.
        if (const AnimalsEntry* d = definitionOf(animal.type); d && d->startFrom)
            left = *d->startFrom == "left";
        position.x = left ? start->x.low : start->x.high;
        // With a range from 40 to 120 and a random 0.25, y is 40 + 80 * 0.25 = 60.
        position.y = start->y.low + (start->y.high - start->y.low) * platform.random();
    }
    const auto id = animal.id();
    // Maps and counters are brought up to date before show, so that an event sent from inside it
    // already finds the id in shown_.
    waitingNodes_.erase(waitingAnimals, id);
    --waitingAnimalCount;
    ++animalCount;
    if (animal.hittable()) ++hittableAnimalCount;
    // Remembers what was counted, so that countGone takes back the same amounts even if the
    // animal's hittable() has changed by then.
    shownNodes_.at(shown_, id) = {animal.type, animal.hittable(), true};
    birdNodes_.at(birds, id) = entry.animal;
    ++birdCount;
    log("Show ", Tag{animal}, Counts{});
    animal.show({.position = position, .speed = speed});
    return true;
}

bool Spawner::showOnGround(Waiting& entry, double speed) {
    if (!environment || !environment->alive()) return false;
    auto& animal = *entry.animal;
    std::shared_ptr<SpawnPoint> point;
    if (entry.spawnPoint) {
        // A fixed point is taken as it is, without asking it to accept the
        // animal: cut-scenes place their animals so.
        point = environment->getSpawnPoint(*entry.spawnPoint);
        // An unavailable fixed point is not exchanged for another; the animal waits until that
        // very point can be used.
        if (point && !point->available) point.reset();
    } else {
        // The definition may send a kind to the points of another type.
        const AnimalsEntry* d = definitionOf(animal.type);
        point = environment->findAvailableSpawnPoint(
            {.animalType = d && d->spawnPointType ? *d->spawnPointType : animal.type,
             .spawnGroup = entry.spawnGroup});
    }
    if (!point) return false;
    const auto id = animal.id();
    waitingNodes_.erase(waitingAnimals, id);
    --waitingAnimalCount;
    ++animalCount;
    if (animal.hittable()) ++hittableAnimalCount;
    shownNodes_.at(shown_, id) = {animal.type, animal.hittable(), false};
    log("Show ", Tag{animal}, Counts{});
    // The longest idle time follows the level's speed, not the modifier's.
    animal.show({.spawnPoint = point,
                 .speed = speed,
                 .maxIdleTime = app().config.game.animals.idleTime / entry.speed});
    return true;
}

// --- the counts ---------------------------------------------------------------------

void Spawner::countGone(const AnimalInterface& animal, const Shown& shown) {
    // Leaves shown_ to its callers: `shown` refers to an entry in that map, so they may erase it
    // only after this returns.
    --animalCount;
    if (shown.hittable) --hittableAnimalCount;
    // birdCount drops only if the bird was still in the map, which keeps the two in step.
    if (shown.flying && birdNodes_.erase(birds, animal.id())) --birdCount;
    --animalTypes[shown.type];
}

void Spawner::animalHidden(const AnimalHidden& event) {
    if (!event.animal) return;
    if (event.spawnPoint) event.spawnPoint->free({.dead = false, .noCooldown = true});
    log("Hidden ", Tag{*event.animal});
    // An escape ends like a death in the counts. The handler is called directly, so no AnimalDead
    // goes out on the bus from here.
    animalDead(AnimalDead{event.animal});
}

void Spawner::bossHidden(const BossHidden& event) {
    if (!event.animal) return;
    if (event.spawnPoint) event.spawnPoint->free({.dead = false, .noCooldown = true});
    const auto id = event.animal->id();
    // The boss leaves the stage counts but stays in animalTypes and out of the dead list, so
    // limits still see it while it is away. A repeated event no longer finds it in shown_ and
    // changes nothing.
    if (const auto it = shown_.find(id); it != shown_.end()) {
        --animalCount;
        if (it->second.hittable) --hittableAnimalCount;
        shownNodes_.erase(shown_, it);
        retreatedBosses_.insert(id);
    }
    log("Hidden boss ", Tag{*event.animal});
}

void Spawner::animalDead(const AnimalDead& event) {
    if (!event.animal) return;
    const auto& animal = *event.animal;
    const auto id = animal.id();
    // An animal from elsewhere that is in none of the three lists changes no living count and is
    // just added to the dead.
    if (const auto it = shown_.find(id); it != shown_.end()) {
        countGone(animal, it->second);
        shownNodes_.erase(shown_, it);
    } else if (const auto w = waitingAnimals.find(id); w != waitingAnimals.end()) {
        waitingNodes_.erase(waitingAnimals, w);
        --waitingAnimalCount;
        --animalTypes[animal.type];
    } else if (retreatedBosses_.erase(id)) {
        --animalTypes[animal.type];
    }
    // A second event for the same animal, such as a death after an escape, must not count it
    // twice. The entry stays until animalDestroyed, and isClear is false until then.
    if (!deadAnimals.count(id)) {
        deadNodes_.at(deadAnimals, id) = event.animal;
        ++deadAnimalCount;
    }
    log("Dead ", Tag{animal}, Counts{.withDead = true});
}

void Spawner::animalDestroyed(const AnimalDestroyed& event) {
    if (!event.animal) return;
    const auto& animal = *event.animal;
    const auto id = animal.id();
    bool known = true;
    // The usual end. Its kind was already taken off the count on death or in flush, so just the
    // dead count drops.
    if (deadNodes_.erase(deadAnimals, id)) {
        --deadAnimalCount;
    } else if (const auto w = waitingAnimals.find(id); w != waitingAnimals.end()) {
        // Destroyed by someone else while it waited: no dangling entry.
        waitingNodes_.erase(waitingAnimals, w);
        --waitingAnimalCount;
        --animalTypes[animal.type];
    } else if (const auto s = shown_.find(id); s != shown_.end()) {
        // Taken off the stage while shown (a flush, a stage torn down).
        countGone(animal, s->second);
        shownNodes_.erase(shown_, s);
    } else if (retreatedBosses_.erase(id)) {
        --animalTypes[animal.type];
    } else {
        // No list knew the id, so no count changes and the soft error below reports it.
        known = false;
    }
    log("Destroyed ", Tag{animal}, ", #dead=", deadAnimalCount);
    if (!known)
        tessomar::ctx().utils.softError(
            "Warning: animalDestroyed event received from a not-yet-dead " + tag(animal));
}

void Spawner::onDestroy() {
    log("Destroy spawner, #waiting=", waitingAnimalCount, Counts{.withDead = true});
    // The animals it holds come and go over its life: its lists, not `own`, know who is left.
    auto flyers = std::move(birds);
    // With the maps in locals, the loops hold whatever a destroy does to the members. Ground
    // animals on stage are not destroyed here: shown_ keeps their type and flags, not the animals.
    auto waiting = std::move(waitingAnimals);
    birds.clear();
    waitingAnimals.clear();
    for (auto& [id, bird] : flyers)
        if (bird->alive()) bird->destroy();
    for (auto& [id, w] : waiting)
        if (w.animal->alive()) w.animal->destroy();
    Object::onDestroy();
}

}  // namespace pb
