#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "config/Debug.h"
#include "config/Game.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "src/StageHarness.h"
#include "support/StandInAnimal.h"
#include "tessomar/Utils.h"

namespace {

using nlohmann::json;
using pb::AnimalsDefinition;
using pb::Spawner;
using pbtest::StageHarness;

AnimalsDefinition definition(const json& j) {
    return AnimalsDefinition::fromJson(j, "test");
}

std::shared_ptr<pb::AnimalInterface> animalOf(Spawner& s, const std::string& kind,
                                              Spawner::Entry entry = {}) {
    Spawner::AnimalRequest r;
    static_cast<Spawner::Entry&>(r) = entry;
    r.attributes = {{"type", kind}, {"health", 1}};
    r.autoAdd = true;
    return s.createAnimal(r);
}

struct Counts {
    int waiting, animals, hittables, birds, dead, kind;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Counts& c) {
    return o << "{waiting " << c.waiting << ", animals " << c.animals << ", hittables "
             << c.hittables << ", birds " << c.birds << ", dead " << c.dead << ", kind " << c.kind
             << "}";
}
Counts counts(const Spawner& s, const std::string& kind) {
    const auto it = s.animalTypes.find(kind);
    return {s.waitingAnimalCount, s.animalCount,     s.hittableAnimalCount,
            s.birdCount,          s.deadAnimalCount, it == s.animalTypes.end() ? 0 : it->second};
}

TEST(Spawner, WeightedDrawsFollowTheWeights) {
    StageHarness h(7);
    h.build();
    auto& s =
        *h.spawn({.quiet = true, .animalsDefinition = definition({{"fox", 10}, {"rabbit", 5}})});
    // Animals never added are no business of the spawner's: kept, never destroyed.
    std::vector<std::shared_ptr<pb::AnimalInterface>> made;
    std::map<std::string, int> seen;
    for (int i = 0; i < 3000; ++i) {
        made.push_back(s.createRandomAnimal());
        ++seen[made.back()->type];
    }
    EXPECT_NEAR(seen["fox"] / static_cast<double>(seen["rabbit"]), 2.0, 0.2);
    // A weight of 0 is never drawn, even at the head of the walk.
    s.setAnimalsDefinition(definition({{"bat", 0}, {"fox", 1}}));
    for (int i = 0; i < 200; ++i) {
        made.push_back(s.createRandomAnimal());
        EXPECT_EQ(made.back()->type, "fox");
    }
    s.setAnimalsDefinition(std::nullopt);
    EXPECT_EQ(s.createRandomAnimal(), nullptr);

    // The flower ratio: fox 8 x 1.25, flowerfox 2 x 0.75.
    pb::RunModifiers m;
    m.kinds["fox"] = {};
    m.flowerRatio = 0.75;
    auto& withFlowers = *h.spawn({.modifiers = m,
                                  .quiet = true,
                                  .animalsDefinition = definition({{"fox", 8}, {"flowerfox", 2}})});
    ASSERT_EQ(withFlowers.probabilities.size(), 2u);
    EXPECT_EQ(withFlowers.probabilities[0], (std::pair<std::string, double>{"flowerfox", 1.5}));
    EXPECT_EQ(withFlowers.probabilities[1], (std::pair<std::string, double>{"fox", 10}));
    EXPECT_EQ(withFlowers.probaTotal, 11.5);
}

TEST(Spawner, LimitsCountWaitingAndShownAndGiveWayAfterTenDraws) {
    StageHarness h;
    h.build();
    auto& s = *h.spawn({.limits = {{"wolf", 1}},
                        .quiet = true,
                        .animalsDefinition = definition({{"wolf", 1}, {"fox", 1}})});
    animalOf(s, "wolf");  // waiting counts toward the limit
    std::vector<std::shared_ptr<pb::AnimalInterface>> made;
    for (int i = 0; i < 50; ++i) {
        made.push_back(s.createRandomAnimal());
        EXPECT_EQ(made.back()->type, "fox");
    }
    s.setAnimalsDefinition(definition({{"wolf", 1}}));
    EXPECT_EQ(s.createRandomAnimal({.autoAdd = true})->type, "wolf");  // the tenth draw stands
    s.ignoreAnimalLimits(true);
    s.setAnimalsDefinition(definition({{"wolf", 1}, {"fox", 1}}));
    std::set<std::string> kinds;
    for (int i = 0; i < 40; ++i) {
        made.push_back(s.createRandomAnimal());
        kinds.insert(made.back()->type);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"fox", "wolf"}));
    // Ten waiting: no random animal, but a given one still joins.
    for (int i = 0; i < 8; ++i) s.createRandomAnimal({.autoAdd = true});
    EXPECT_EQ(s.waitingAnimalCount, 10);
    EXPECT_EQ(s.createRandomAnimal({.autoAdd = true}), nullptr);
    animalOf(s, "fox");
    EXPECT_EQ(s.waitingAnimalCount, 11);
}

TEST(Spawner, PrioritaryEntriesComeOutFirst) {
    StageHarness h;
    auto stage = h.build();
    stage->getSpawnPoint(2)->available = false;
    stage->getSpawnPoint(3)->available = false;
    auto& s = *h.spawn({.quiet = true});
    auto fox = animalOf(s, "fox");
    auto boss = animalOf(s, "wolf", {.prioritary = true});
    h.frames(1);
    EXPECT_EQ(boss->spawnPoint.lock(), stage->getSpawnPoint(1));
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Waiting);
    EXPECT_EQ(s.waitingAnimalCount, 1);
    // A fixed point that cools down keeps its animal waiting, without asking it to accept.
    fox->destroy();
    stage->getSpawnPoint(3)->cooldown = 0.5;
    auto skunk = animalOf(s, "fox", {.spawnPoint = 3});
    h.seconds(0.4);
    EXPECT_EQ(skunk->phase, pb::AnimalPhase::Waiting);
    h.seconds(0.2);
    EXPECT_EQ(skunk->spawnPoint.lock(), stage->getSpawnPoint(3));
    // Delays count down before anything comes out.
    auto late = animalOf(s, "rabbit", {.delay = 1});
    stage->getSpawnPoint(2)->available = true;
    h.seconds(0.9);
    EXPECT_EQ(late->phase, pb::AnimalPhase::Waiting);
    h.seconds(0.2);
    EXPECT_NE(late->phase, pb::AnimalPhase::Waiting);
}

TEST(Spawner, FlyersWaitForRoomInTheSky) {
    StageHarness h;
    h.build();
    auto& s = *h.spawn({.quiet = true});
    std::vector<std::shared_ptr<pb::AnimalInterface>> birds;
    for (int i = 0; i < 3; ++i) birds.push_back(animalOf(s, "bird"));
    h.frames(1);
    EXPECT_EQ(s.birdCount, 2);
    EXPECT_EQ(s.waitingAnimalCount, 1);
    EXPECT_EQ(birds[2]->phase, pb::AnimalPhase::Waiting);
    // Entry sides and heights of the tuning table.
    for (int i = 0; i < 2; ++i) {
        const auto x = birds[i]->position.x;
        EXPECT_TRUE(x == -25 || x == 345) << x;
    }
    birds[0]->die();
    h.frames(1);
    EXPECT_EQ(s.birdCount, 2);
    EXPECT_EQ(s.waitingAnimalCount, 0);
}

// The counts over event sequences: living, hittable, waiting, dead and per kind.
TEST(Spawner, CountsFollowTheAnimalEvents) {
    StageHarness h;
    auto stage = h.build();
    auto& s = *h.spawn({.quiet = true});

    // Shown, killed, its body destroyed.
    auto fox = animalOf(s, "fox");
    EXPECT_EQ(counts(s, "fox"), (Counts{1, 0, 0, 0, 0, 1}));
    h.frames(1);
    EXPECT_EQ(counts(s, "fox"), (Counts{0, 1, 1, 0, 0, 1}));
    fox->die();
    EXPECT_EQ(counts(s, "fox"), (Counts{0, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(s.isClear());
    fox->destroy();
    EXPECT_EQ(counts(s, "fox"), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(s.isClear());

    // Escaped: its point reopens after 1 s whatever the kind; it counts dead until destroyed.
    auto porcupine = animalOf(s, "porcupine", {.speed = 4});
    h.frames(1);
    EXPECT_EQ(counts(s, "porcupine"), (Counts{0, 1, 0, 0, 0, 1}));  // it may escape: not hittable
    auto point = porcupine->spawnPoint.lock();
    h.seconds(0.25 + 2.5 / 4 + 0.3);
    EXPECT_FALSE(porcupine->alive());
    EXPECT_EQ(counts(s, "porcupine"), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(point->available);
    EXPECT_LE(point->cooldown, 1);

    // A boss that retreats and comes back is counted once for its kind.
    auto boss = animalOf(s, "wolf", {.speed = 4});
    boss->boss = true;
    h.frames(1);
    for (int round = 0; round < 3; ++round) {
        boss->hide();
        h.seconds(0.3);
        EXPECT_EQ(boss->phase, pb::AnimalPhase::Waiting);
        EXPECT_EQ(counts(s, "wolf"), (Counts{0, 0, 0, 0, 0, 1})) << round;
        s.addAnimal(boss, {.speed = 4});
        EXPECT_EQ(counts(s, "wolf"), (Counts{1, 0, 0, 0, 0, 1})) << round;
        h.seconds(0.3);
        EXPECT_EQ(counts(s, "wolf"), (Counts{0, 1, 1, 0, 0, 1})) << round;
    }
    boss->die();
    boss->destroy();
    EXPECT_TRUE(s.isClear());

    // A waiting animal destroyed by someone else leaves the list at once.
    auto gone = animalOf(s, "rabbit", {.delay = 5});
    gone->destroy();
    EXPECT_EQ(counts(s, "rabbit"), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(s.waitingAnimals.empty());

    // Animals still out when the stage flushes them leave no count behind.
    animalOf(s, "fox", {.speed = 0.1});
    animalOf(s, "rabbit", {.speed = 0.1});
    h.seconds(1.2);  // once the points have rested
    EXPECT_EQ(s.animalCount, 2);
    stage->flushAnimals();
    EXPECT_EQ(counts(s, "fox"), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(s.isClear());

    // A flush of three waiting: dead + 3, back to 0 as they are destroyed.
    for (int i = 0; i < 3; ++i) animalOf(s, "fox", {.delay = 5});
    int deadDuringFlush = 0;
    auto sub = h.rt.fw().bus.on<pb::AnimalDestroyed>([&](const pb::AnimalDestroyed&) {
        deadDuringFlush = std::max(deadDuringFlush, s.deadAnimalCount);
    });
    s.flush();
    EXPECT_EQ(deadDuringFlush, 2);  // all three, less the one the spawner just heard go
    EXPECT_EQ(counts(s, "fox"), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(s.isClear());
}

// A drawn preset is read from its layers once, then copied: every drawn animal
// gets the options its layered record gives, and a change of any layer (the
// definition, the modifiers, the preset in the table) shows in the next one.
TEST(Spawner, ADrawnPresetGetsTheOptionsOfItsLayeredRecord) {
    StageHarness h(5);
    std::vector<json> made;
    pb::AnimalKinds kinds;
    const pb::AnimalKinds::Create record = [&](const pb::AnimalOptions& o) {
        made.push_back(o.record());
        return tessomar::Object::make<pbtest::StandInAnimal>();
    };
    for (const char* kind : {"fox", "wolf", "skunk"}) kinds.add(kind, record);
    const auto layered = [](const std::string& preset) {
        Spawner::AnimalRequest r;
        r.attributes =
            pb::AnimalOptions::presetRecord(pb::app().config.game.animals.presets.at(preset));
        return r;
    };
    pb::RunModifiers plain;
    pb::RunModifiers tuned;
    tuned.glitch = true;
    tuned.kinds["fox"] = {.hp = 2, .defaults = {{"doNotHide", true}, {"teamMember", 0.25}}};
    tuned.kinds["skunk"] = {.hp = 3, .fartPower = 2, .defaults = {{"canDie", false}}};
    pb::RunModifiers swapped;
    swapped.kinds["fox"] = {.replaceBy = "wolf", .replaceRatio = 1};
    swapped.kinds["wolf"] = {.hp = 0.5, .defaults = {{"autoHide", true}}};
    const json stored = {
        {"fox", {{"proba", 1}, {"attributes", {{"health", 4}}}, {"parameters", {{"points", 7}}}}},
        {"skunk", 1}};
    struct Case {
        const char* name;
        const pb::RunModifiers* modifiers;
        json definition;
        std::vector<std::string> presets;
    };
    const std::vector<Case> cases = {
        {"no modifiers", nullptr, {{"fox", 1}, {"flowerfox", 1}}, {"fox", "flowerfox"}},
        {"empty modifiers", &plain, {{"fox", 1}}, {"fox"}},
        {"hp, fart power, defaults and glitch", &tuned, stored, {"fox", "skunk"}},
        {"a replaced kind", &swapped, {{"fox", 1}, {"flowerfox", 1}}, {"fox", "flowerfox"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = *h.spawn({.modifiers = c.modifiers ? std::optional(*c.modifiers) : std::nullopt,
                            .quiet = true,
                            .animalsDefinition = definition(c.definition),
                            .kinds = &kinds});
        std::map<std::string, json> byRecord;
        for (const auto& preset : c.presets) {
            s.createAnimal(layered(preset));
            byRecord[made.back().dump()] = made.back();
        }
        std::set<std::string> drawn;
        for (int i = 0; i < 40; ++i) {
            s.createRandomAnimal();
            EXPECT_TRUE(byRecord.count(made.back().dump())) << made.back().dump();
            drawn.insert(made.back().dump());
        }
        EXPECT_EQ(drawn.size(), c.presets.size()) << "every preset drawn";
    }

    // Each layer's change reaches the next drawn animal.
    auto& s =
        *h.spawn({.quiet = true, .animalsDefinition = definition({{"fox", 1}}), .kinds = &kinds});
    s.createRandomAnimal();
    EXPECT_EQ(made.back()["health"], 1);
    s.setModifiers(tuned);
    s.createRandomAnimal();
    EXPECT_EQ(made.back()["health"], 2);
    EXPECT_EQ(made.back()["glitch"], true);
    s.setAnimalsDefinition(definition(stored));
    s.createRandomAnimal();
    EXPECT_EQ(made.back()["health"], 8) << "the stored attributes' 4, times 2";
    EXPECT_EQ(made.back()["points"], 7);
    s.setAnimalsDefinition(definition({{"fox", 1}}));
    s.createRandomAnimal();
    EXPECT_EQ(made.back()["health"], 8) << "the stored attributes outlive the definition";
    EXPECT_EQ(made.back()["points"], 100);
    s.setModifiers(std::nullopt);
    s.createRandomAnimal();
    EXPECT_EQ(made.back()["health"], 4);
    auto& preset = pb::app().config.game.animals.presets.at("fox");
    const auto kept = preset;
    preset.points = 30;
    s.createRandomAnimal();
    EXPECT_EQ(made.back()["points"], 30) << "a preset changed in the table is read again";
    preset = kept;
}

TEST(Spawner, ModifiersAndOptions) {
    StageHarness h(3);
    h.build();
    pb::RunModifiers m;
    m.kinds["fox"] = {.hp = 2, .replaceBy = "wolf", .replaceRatio = 0.5};
    m.kinds["wolf"] = {.hp = 3, .speed = 2, .defaults = {{"doNotHide", true}}};
    m.glitch = true;
    auto& s =
        *h.spawn({.modifiers = m, .quiet = true, .animalsDefinition = definition({{"fox", 1}})});
    int wolves = 0;
    std::vector<std::shared_ptr<pb::AnimalInterface>> made;
    for (int i = 0; i < 400; ++i) {
        auto a = made.emplace_back(s.createRandomAnimal());
        if (a->type == "wolf") {
            ++wolves;
            EXPECT_EQ(a->hp, 3);  // the fox preset's health times the wolf's hp
            EXPECT_EQ(a->points, 100);
        } else {
            EXPECT_EQ(a->hp, 2);
        }
    }
    EXPECT_NEAR(wolves, 200, 40);

    // A speed of 0 takes the default; nothing divides by it.
    h.lines("");
    auto& plain = *h.spawn({});
    auto fox = animalOf(plain, "fox", {.speed = 0});
    EXPECT_EQ(plain.waitingAnimals.at(fox->id()).speed, 1);
    EXPECT_EQ(h.lines("[Spawner] Warning: speed 0 of fox #").size(), 1u);

    // An unknown kind is one clear error.
    EXPECT_THROW(animalOf(plain, "unicorn"), tessomar::SoftError);
    EXPECT_EQ(plain.waitingAnimalCount, 1);
}

// The developer switch oneAnimal: one animal at a time, on the switch's point.
TEST(Spawner, OneAnimalAtATimeOnOnePoint) {
    StageHarness h;
    auto stage = h.build();
    auto& debug = h.rt.app().config.debug;
    debug.oneAnimal = true;
    debug.spawnPoint = 2;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(stage->findAvailableSpawnPoint({})->index, 2);
    EXPECT_EQ(stage->findAvailableSpawnPoint({.spawnGroup = "zz"}), nullptr);
    auto& s = *h.spawn({.quiet = true});
    auto first = animalOf(s, "fox");
    auto second = animalOf(s, "fox");
    h.frames(2);
    EXPECT_EQ(s.animalCount, 1);
    EXPECT_EQ(first->spawnPoint.lock(), stage->getSpawnPoint(2));
    EXPECT_EQ(second->phase, pb::AnimalPhase::Waiting);
}

TEST(Spawner, DestroyTakesItsFlyersAndWaitingAnimals) {
    StageHarness h;
    h.build();
    auto& s = *h.spawn({});
    auto bird = animalOf(s, "bird");
    auto fox = animalOf(s, "fox", {.delay = 5});
    h.frames(1);
    auto shown = animalOf(s, "rabbit");
    h.frames(1);
    h.lines("");
    s.destroy();
    EXPECT_EQ(
        h.lines("[Spawner]"),
        (std::vector<std::string>{
            "[Spawner] Destroy spawner, #waiting=1, #animals=2, #hittables=2, #birds=1, #dead=0"}));
    EXPECT_FALSE(bird->alive());
    EXPECT_FALSE(fox->alive());
    EXPECT_TRUE(shown->alive());  // it belongs to its stage
}

// A headless run of the fixture stage: test animals come out of the spawn
// points and go back, taps kill them, and the log tells it.
TEST(Spawner, AFixtureStagePlays) {
    StageHarness h(11);
    auto stage = h.build();
    auto& s = *h.spawn({.animalsDefinition = definition({{"fox", 3}, {"wolf", 1}})});
    int killed = 0;
    for (int second = 0; second < 20; ++second) {
        Spawner::AnimalRequest soon;
        soon.autoAdd = true;
        soon.delay = 0.3;
        if (s.waitingAnimalCount < 2) s.createRandomAnimal(soon);
        for (int f = 0; f < 60; f += 10) {
            h.frames(10);
            // Tap every other animal that stands out in the open.
            for (const auto& point : stage->spawnPoints) {
                auto a = point->animal;
                if (a && a->vulnerable && a->phase == pb::AnimalPhase::Idle && (a->id() % 2 == 0)) {
                    h.tap(a->getPosition());
                    killed += a->hp <= 0;
                }
            }
        }
    }
    const auto log = h.lines("[Spawner]");
    auto has = [&](const std::string& start) {
        return std::count_if(log.begin(), log.end(),
                             [&](const auto& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_GT(killed, 3);
    EXPECT_GT(has("[Spawner] Show fox #"), 5);
    EXPECT_GT(has("[Spawner] Dead fox #") + has("[Spawner] Dead wolf #"), 3);
    EXPECT_GT(has("[Spawner] Hidden "), 3);
    EXPECT_GT(has("[Spawner] Destroyed "), 6);
    s.flush();
    stage->flushAnimals();
    h.seconds(0.5);
    EXPECT_TRUE(s.isClear()) << counts(s, "fox");
}

}  // namespace
