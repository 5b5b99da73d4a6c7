/*
 * Builds a stage that plays the real animal kinds headless and turns the bus events they raise
 * into short strings. The constructor loads particles, sounds and sheets before it builds the
 * stage, and subscribes last, so the trace starts with the finished stage. Animals come from the
 * spawner by two paths: made and left for the caller to show, or made and put on the waiting list
 * at once. The handlers append to one shared trace, and reading it empties it.
 */
#include "AnimalStage.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/GameEvents.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalKinds.h"
#include "support/Paths.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"

namespace pbtest {

namespace {

std::string at(const tessomar::vec2& p) {
    // Rounded to whole numbers, halves away from zero, so a small drift in a position leaves the
    // trace alone: (49.6, 130.2) reads "50,130".
    return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
}

}  // namespace

AnimalStage::AnimalStage(std::uint64_t seed) : StageHarness(seed) {
    const auto& config = rt.app().config;
    tessomar::ParticleEmitter::setup({.particles = config.particles});
    tessomar::Sound::tearDown();
    tessomar::Sound::setup(
        {.soundsPath = (buildDir() / config.paths.sounds).string(), .soundsData = config.sounds});
    for (const char* sheet : {"animals", "team", "lcdHandheld", "boss2"})
        tessomar::Sprite::loadSheet(sheet);
    kinds = pb::AnimalKinds::game();
    build();
    spawn({.quiet = true});
    auto& bus = rt.fw().bus;
    listening_.push_back(bus.on<pb::AnimalDead>(
        [this](const pb::AnimalDead& e) { events_.push_back("dead " + e.animal->type); }));
    listening_.push_back(bus.on<pb::AnimalHidden>([this](const pb::AnimalHidden& e) {
        events_.push_back("hidden " + e.animal->type + " @" + at(e.position));
    }));
    listening_.push_back(bus.on<pb::BossHidden>(
        [this](const pb::BossHidden& e) { events_.push_back("bossHidden " + e.animal->type); }));
    listening_.push_back(bus.on<pb::AnimalDestroyed>([this](const pb::AnimalDestroyed& e) {
        events_.push_back("destroyed " + e.animal->type);
    }));
    listening_.push_back(bus.on<pb::Mistake>([this](const pb::Mistake& e) {
        events_.push_back("mistake " + std::string(platform::nameOf(e.type)));
    }));
    listening_.push_back(bus.on<pb::GestureMissed>([this](const pb::GestureMissed& e) {
        events_.push_back("missed " + std::string(platform::nameOf(e.gesture->type())) +
                          (e.noDamage ? " noDamage" : ""));
    }));
}

std::shared_ptr<pb::Animal> AnimalStage::make(nlohmann::json attributes) {
    pb::Spawner::AnimalRequest r;
    r.attributes = std::move(attributes);
    // A kind that is no pb::Animal, such as a flyer, comes back null here; addAs reaches those.
    return std::dynamic_pointer_cast<pb::Animal>(spawner->createAnimal(r));
}

std::shared_ptr<pb::AnimalInterface> AnimalStage::made(nlohmann::json attributes,
                                                       std::shared_ptr<platform::Group> bodies) {
    pb::Spawner::AnimalRequest r;
    r.attributes = std::move(attributes);
    r.deadBossGroup = bodies;
    return spawner->createAnimal(r);
}

void AnimalStage::showIdle(const std::shared_ptr<pb::AnimalInterface>& animal) {
    spawner->addAnimal(animal, {.speed = 4, .spawnPoint = 1});
    seconds(0.4);
    events();
}

std::shared_ptr<pb::Animal> AnimalStage::add(nlohmann::json attributes, pb::Spawner::Entry entry) {
    return std::dynamic_pointer_cast<pb::Animal>(addAnimal(std::move(attributes), entry));
}

std::shared_ptr<pb::AnimalInterface> AnimalStage::addAnimal(nlohmann::json attributes,
                                                            pb::Spawner::Entry entry) {
    // Point 1 is filled in only when the entry names no place at all; a flyer with a starting
    // position keeps its spawn point unset.
    if (!entry.spawnPoint && !entry.startingPosition) entry.spawnPoint = 1;
    pb::Spawner::AnimalRequest r;
    r.attributes = std::move(attributes);
    auto animal = spawner->createAnimal(r);
    // A null from the spawner is handed on without going on the waiting list, and the casts in add
    // and addAs keep it null.
    if (animal) spawner->addAnimal(animal, entry);
    return animal;
}

Trace AnimalStage::events() {
    // The member is left as a fresh empty trace, so a second call without new events returns
    // nothing.
    return std::exchange(events_, {});
}

std::shared_ptr<pb::SpawnPoint> AnimalStage::point(int index) const {
    return stage->getSpawnPoint(index);
}

}  // namespace pbtest
