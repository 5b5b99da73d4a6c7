// A seeded monkey over the fixture stage with the game's own animal kinds.
// Level after level it spawns animals from their presets (and some odd
// options), and a hand taps and slides over them with several fingers, often
// two on one animal in one frame. The level also hides, flushes, purges,
// pauses, toggles the developer auto-hit and, from inside a tap announcement,
// kills or destroys an animal that has just claimed it. Each level ends as a
// level does: its spawner and its stage go, and the stage purges the rogue
// elements. POUNCEBERRY_ANIMAL_MONKEY_SEED=N runs that seed alone.
//
// Rules checked every frame: an animal dies at most once and never below no
// health, a dead animal is out of reach, the spawner's counts match what
// stands on the stage, and every dead body is with the tracker; at each
// level's end, no animal of that level is left alive and the tracker is empty.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "AnimalStage.h"
#include "App.h"
#include "game/GameEvents.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "scenes/ShellEvents.h"
#include "tessomar/Utils.h"
#include "tnt/Tnt.h"

namespace {

using nlohmann::json;
using pbtest::AnimalStage;

// The kinds the monkey brings out: preset weights, and odd option records
// drawn now and then. Each new kind adds its lines.
const json kPresets = {{"fox", 3},    {"flowerfox", 1},    {"wolf", 3},    {"flowerwolf", 1},
                       {"rabbit", 2}, {"flowerrabbit", 1}, {"raccoon", 2}, {"porcupine", 2}};
const std::vector<json> kOddOnes = {
    {{"type", "fox"}, {"teamMember", 1}},
    {{"type", "fox"}, {"autoKillOnHide", true}, {"health", 2}},
    {{"type", "fox"}, {"invulnerable", true}},
    {{"type", "fox"}, {"lcdHandheld", true}},
    {{"type", "fox"}, {"boss", true}, {"health", 3}},
    {{"type", "wolf"}, {"startProtected", true}, {"overrideProtect", true}},
    {{"type", "wolf"}, {"canAppearProtected", true}, {"protectionSpeed", 2}},
    {{"type", "wolf"}, {"invulnerableDuration", json::array({0.5, 1.5})}, {"doNotHide", true}},
};

struct Violation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AnimalMonkey {
public:
    explicit AnimalMonkey(std::uint64_t seed) : h_(seed), hand_(seed * 31 + 7), seed_(seed) {
        auto& bus = h_.rt.fw().bus;
        listening_.push_back(bus.on<pb::AnimalDead>([this](const pb::AnimalDead& e) {
            const auto id = e.animal->id();
            if (!dead_.insert(id).second) fail("animal " + std::to_string(id) + " died twice");
            if (e.animal->hp < 0) fail(e.animal->type + " died below no health");
            ++counts["dead"];
        }));
        listening_.push_back(
            bus.on<pb::AnimalHidden>([this](const pb::AnimalHidden&) { ++counts["hidden"]; }));
        listening_.push_back(
            bus.on<pb::Mistake>([this](const pb::Mistake&) { ++counts["mistake"]; }));
        // As a boss level does: a retreated boss comes back a little later.
        listening_.push_back(bus.on<pb::BossHidden>([this](const pb::BossHidden& e) {
            ++counts["bossHidden"];
            bosses_.push_back(std::dynamic_pointer_cast<pb::Animal>(e.animal));
        }));
        // Made each frame anew, so it hears a tap after the animals' claims.
        resubscribe();
    }

    std::map<std::string, int> counts;

    std::optional<std::string> go(int levels, int framesPerLevel) {
        try {
            for (int l = 0; l < levels; ++l) {
                startLevel();
                for (int f = 0; f < framesPerLevel; ++f) {
                    frame_ = f;
                    levelDice();
                    handActs();
                    h_.frames(1);
                    check();
                    resubscribe();
                }
                endLevel();
            }
        } catch (const Violation& v) {
            return "seed " + std::to_string(seed_) + ", frame " + std::to_string(frame_) + ": " +
                   v.what();
        } catch (const std::exception& e) {
            return "seed " + std::to_string(seed_) + ", frame " + std::to_string(frame_) +
                   ": error: " + e.what();
        }
        return std::nullopt;
    }

private:
    [[noreturn]] void fail(const std::string& what) { throw Violation(what); }
    bool world(double p) { return h_.rt.platform().random() < p; }
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(hand_) < p; }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<>(low, high)(hand_);
    }

    std::vector<std::shared_ptr<pb::Animal>> onStage() const {
        std::vector<std::shared_ptr<pb::Animal>> out;
        for (const auto& p : h_.stage->spawnPoints)
            if (auto a = std::dynamic_pointer_cast<pb::Animal>(p->animal)) out.push_back(a);
        return out;
    }

    void resubscribe() {
        lateTap_ = h_.rt.fw().bus.on<pb::TapDetected>([this](const pb::TapDetected&) {
            if (!world(0.15)) return;
            // An animal that may have claimed this very tap goes first.
            auto animals = onStage();
            if (animals.empty()) return;
            auto& a = animals[static_cast<std::size_t>(
                h_.rt.platform().randomInt(0, static_cast<long>(animals.size()) - 1))];
            ++counts["lateKill"];
            if (world(0.5)) {
                a->hp = 0;
                a->die();
            } else {
                a->destroy();
            }
        });
    }

    void startLevel() {
        ++counts["level"];
        if (h_.spawner && h_.spawner->alive()) h_.spawner->destroy();
        if (h_.stage && h_.stage->alive()) h_.stage->destroy();
        h_.build();
        h_.spawn({.quiet = true,
                  .animalsDefinition = pb::AnimalsDefinition::fromJson(kPresets, "monkey")});
        made_.clear();
    }

    void endLevel() {
        if (paused_) pause(false);
        // A level's end: its spawner, then its stage, which purges the rogue
        // elements; the bosses it kept waiting are its own to destroy.
        h_.spawner->destroy();
        h_.stage->destroy();
        for (auto& boss : std::exchange(bosses_, {}))
            if (boss && boss->alive() && boss->phase == pb::AnimalPhase::Waiting) boss->destroy();
        for (const auto& w : made_)
            if (auto a = w.lock(); a && a->alive())
                fail(a->type + " " + std::to_string(a->id()) + " (" +
                     std::string(platform::nameOf(a->phase)) + ") outlived its level's purge");
        if (h_.tracker->size() != 0)
            fail("the tracker holds " + std::to_string(h_.tracker->size()) +
                 " elements after the purge");
        h_.rt.app().config.debug.autoHit = false;
    }

    void pause(bool status) {
        paused_ = status;
        h_.pause(status);
    }

    void levelDice() {
        auto& s = *h_.spawner;
        if (!paused_ && s.waitingAnimalCount < 4 && world(0.05)) {
            pb::Spawner::AnimalRequest r;
            r.speed = 0.6 + h_.rt.platform().random() * 1.6;
            r.delay = h_.rt.platform().random() * 0.5;
            r.autoAdd = true;
            std::shared_ptr<pb::AnimalInterface> a;
            if (world(0.25)) {
                r.attributes = kOddOnes[static_cast<std::size_t>(
                    h_.rt.platform().randomInt(0, static_cast<long>(kOddOnes.size()) - 1))];
                a = s.createAnimal(r);
            } else {
                a = s.createRandomAnimal(r);
            }
            if (a) {
                made_.push_back(a);
                ++counts["spawn"];
            }
        }
        for (auto it = bosses_.begin(); it != bosses_.end();) {
            if (*it && (*it)->alive() && (*it)->phase == pb::AnimalPhase::Waiting && !paused_ &&
                world(0.02)) {
                s.addAnimal(*it, {.speed = 1.5, .prioritary = true});
                it = bosses_.erase(it);
            } else {
                ++it;
            }
        }
        auto animals = onStage();
        if (!animals.empty() && world(0.01)) {
            auto& a = animals[static_cast<std::size_t>(
                h_.rt.platform().randomInt(0, static_cast<long>(animals.size()) - 1))];
            const int what = static_cast<int>(h_.rt.platform().randomInt(0, 3));
            if (what == 0) a->hide(world(0.5));
            if (what == 1) a->setVulnerable(!a->vulnerable);
            if (what == 2) a->autoHit();
            if (what == 3 && a->boss) a->setKillable(true);
        }
        if (world(0.002)) h_.stage->hideAnimals();
        if (world(0.001)) h_.spawner->flush();
        if (world(0.002)) {
            ++counts["purge"];
            h_.rt.fw().bus.send(pb::PurgeRogueElements{});
        }
        if (world(paused_ ? 0.05 : 0.004)) pause(!paused_);
        if (world(0.003)) h_.rt.app().config.debug.autoHit = !h_.rt.app().config.debug.autoHit;
    }

    void handActs() {
        auto& input = h_.rt.platform().input();
        for (auto it = fingers_.begin(); it != fingers_.end();) {
            it->at += it->velocity;
            if (--it->life <= 0) {
                input.touchEnded(it->id, {it->at.x, it->at.y});
                it = fingers_.erase(it);
            } else {
                input.touchMoved(it->id, {it->at.x, it->at.y});
                ++it;
            }
        }
        if (fingers_.size() >= 5 || !chance(0.25)) return;
        auto animals = onStage();
        tessomar::vec2 at{uniform(-10, 330), uniform(-10, 210)};
        if (!animals.empty() && chance(0.8)) {
            const auto& a = *animals[static_cast<std::size_t>(uniform(0, 0.999 * animals.size()))];
            at = a.getPosition() + tessomar::vec2{uniform(-12, 12), uniform(-25, 5)};
        }
        const bool swipe = chance(0.2);
        const tessomar::vec2 velocity =
            swipe ? tessomar::vec2{uniform(-12, 12), uniform(-12, 12)} : tessomar::vec2{0, 0};
        const int life = swipe ? static_cast<int>(uniform(3, 12)) : static_cast<int>(uniform(1, 4));
        const int together = chance(0.2) ? 2 : 1;  // two fingers on one spot in one frame
        for (int i = 0; i < together; ++i) {
            const auto id = input.touchBegan({at.x, at.y});
            fingers_.push_back({id, at, velocity, life});
            ++counts[swipe ? "swipe" : "tap"];
        }
    }

    void check() {
        const auto& s = *h_.spawner;
        int standing = 0;
        for (const auto& p : h_.stage->spawnPoints) {
            if (!p->animal) continue;
            ++standing;
            if (!p->animal->alive()) fail("a spawn point holds a destroyed animal");
            if (p->animal->spawnPoint.lock() != p) fail(p->animal->type + " forgot its point");
        }
        if (s.animalCount != standing)
            fail("the spawner counts " + std::to_string(s.animalCount) + " animals, " +
                 std::to_string(standing) + " stand on the stage");
        if (s.waitingAnimalCount != static_cast<int>(s.waitingAnimals.size()))
            fail("the waiting count is off");
        for (const auto& [id, w] : s.deadAnimals) {
            auto a = w.lock();
            if (!a || !a->alive()) fail("the spawner counts a destroyed animal as dead");
        }
        for (const auto& w : made_) {
            auto a = w.lock();
            if (!a || !a->alive()) continue;
            const bool deadNow =
                a->phase == pb::AnimalPhase::Dying || a->phase == pb::AnimalPhase::Fading;
            if (deadNow && a->vulnerable) fail("a dead " + a->type + " is vulnerable");
            if (a->hp < 0) fail(a->type + " has health below 0");
            if (dead_.count(a->id()) && !a->boss && !h_.tracker->tracks(a->id()))
                fail("the body of " + a->type + " is not with the tracker");
        }
    }

    struct Finger {
        std::uint64_t id;
        tessomar::vec2 at;
        tessomar::vec2 velocity;
        int life;
    };

    AnimalStage h_;
    std::mt19937_64 hand_;
    std::uint64_t seed_;
    int frame_ = 0;
    bool paused_ = false;
    std::vector<std::weak_ptr<pb::AnimalInterface>> made_;
    std::vector<std::shared_ptr<pb::Animal>> bosses_;  // retreated, waiting to come back
    std::set<std::uint64_t> dead_;
    std::vector<Finger> fingers_;
    std::vector<tessomar::Subscription> listening_;
    tessomar::Subscription lateTap_;
};

TEST(AnimalMonkey, SeededLevelsOverTheGroundAnimalsKeepTheRules) {
    std::vector<std::uint64_t> seeds = {1, 2, 3};
    if (const char* one = std::getenv("POUNCEBERRY_ANIMAL_MONKEY_SEED")) seeds = {std::stoull(one)};
    std::map<std::string, int> total;
    for (const auto seed : seeds) {
        AnimalMonkey monkey(seed);
        const auto failure = monkey.go(4, 600);
        EXPECT_FALSE(failure) << *failure;
        for (const auto& [what, n] : monkey.counts) total[what] += n;
    }
    if (std::getenv("POUNCEBERRY_ANIMAL_MONKEY_SEED")) {
        for (const auto& [what, n] : total) std::cout << "  " << what << ": " << n << "\n";
        return;
    }
    // A busy run, not an idle one.
    for (const char* what :
         {"level", "spawn", "tap", "swipe", "dead", "hidden", "mistake", "lateKill"})
        EXPECT_GT(total[what], 0) << what;
}

}  // namespace
