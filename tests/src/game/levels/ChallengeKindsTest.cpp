/*
 * Plays each kind of challenge on a shared stage and checks its count, clock, score and stop
 * through what it sends on the bus. A ChallengeStage subscribes first, then play() creates the
 * level from a definition built in the test and runs two frames to get it started. From there the
 * tests kill animals, send events or touch the screen by hand, and step frames so that spawns,
 * delays and windows can follow. Several checks sit just before or just after a delay, so the
 * seconds stepped add up on purpose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Challenges.h"
#include "config/Config.h"
#include "game/Environment.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/NinjaRabbit.h"
#include "game/animals/SnakeFollow.h"
#include "game/animals/Wolf.h"
#include "game/levels/LcdHandheld.h"
#include "game/levels/Mimic.h"
#include "game/levels/Order.h"
#include "game/levels/RabbitNinja.h"
#include "game/levels/SkunkFart.h"
#include "game/levels/SnakeFollowChallenge.h"
#include "game/levels/SuperBird.h"
#include "game/levels/Swarm.h"
#include "game/levels/Thunder.h"
#include "game/levels/Waves.h"
#include "hud/UiEvents.h"
#include "sfx/FartClouds.h"
#include "sfx/Narrator.h"
#include "src/game/levels/LevelStage.h"
#include "tessomar/Rectangle.h"
#include "tutorials/MimicWindow.h"

namespace {

using nlohmann::json;
using pb::ChallengeDefinition;
using pb::ChallengeType;

// A challenge played on the fixture stage with the game's animals; what it
// tells the HUD, written down.
struct ChallengeStage {
    ChallengeStage() {
        // Subscribed before any level exists, so the first count a level sends is caught; the
        // tests read it as counts.front().
        auto& bus = s.h.rt.fw().bus;
        tokens.push_back(bus.on<pb::SetAnimalCount>(
            [this](const pb::SetAnimalCount& e) { counts.push_back(e.count); }));
        tokens.push_back(bus.on<pb::SetTime>([this](const pb::SetTime& e) { clock = e.time; }));
        tokens.push_back(bus.on<pb::SetScore>([this](const pb::SetScore& e) { score = e.score; }));
    }
    template <class T>
    std::shared_ptr<T> play(ChallengeDefinition d) {
        // Kept in a member because the level is handed its address and may read it for as long as
        // it runs; the argument itself is gone when play() returns.
        definition = std::move(d);
        auto level = T::create({.id = definition.id,
                                .player = s.player,
                                .environment = s.h.stage,
                                .definition = &definition,
                                .tutorials = &s.lessons});
        s.level = level;
        s.h.frames(2);  // no lesson: the level starts a frame later
        return level;
    }
    // The animals out on the stage's points.
    std::vector<std::shared_ptr<pb::AnimalInterface>> shown() {
        // Flying animals sit on no spawn point, so they are gathered from the spawner as well.
        // Those without health or already dying are left out, or killOne could pick an animal that
        // is on its way out and clear nothing.
        std::vector<std::shared_ptr<pb::AnimalInterface>> out;
        for (const auto& point : s.h.stage->spawnPoints)
            if (point->animal && point->animal->hp > 0 &&
                point->animal->phase != pb::AnimalPhase::Dying)
                out.push_back(point->animal);
        if (s.level && s.level->spawner)
            for (const auto& [id, flyer] : s.level->spawner->birds)
                if (flyer && flyer->hp > 0 && flyer->phase != pb::AnimalPhase::Dying)
                    out.push_back(flyer);
        return out;
    }
    // Kills one shown animal (waiting a while for one to come out).
    bool killOne(const std::string& type = "") {
        for (int f = 0; f < 600; ++f) {
            // shown() returns a list of its own, so a death that empties a point or drops a bird
            // from the spawner doesn't disturb this loop.
            for (const auto& animal : shown())
                if (type.empty() || animal->type == type) {
                    animal->die();
                    s.h.frames(1);
                    return true;
                }
            s.h.frames(1);
        }
        return false;
    }
    // -1 means that no count has been sent yet, which keeps it apart from a real count of 0.
    int lastCount() const { return counts.empty() ? -1 : counts.back(); }

    pbtest::LevelStage s;
    ChallengeDefinition definition;
    std::vector<int> counts;
    double clock = -1;
    long score = -1;
    // Declared last and so destroyed first: the handlers write to the fields above, and the bus
    // they listen to lives in the stage.
    std::vector<tessomar::Subscription> tokens;
};

ChallengeDefinition swarmOf(json animals, int count, ChallengeType type = ChallengeType::Swarm) {
    ChallengeDefinition d;
    d.id = "fox";
    d.type = type;
    pb::SwarmFields f;
    f.animalCount = count;
    f.animals.table = std::move(animals);
    // The two numbers are the ends of a ramp: 1 at the start, 3 when all are cleared. The animal
    // speed runs from 1 to 2 in the same way.
    f.spawnSpeed = {1, 3};
    f.animalSpeed = {1, 2};
    d.kind = f;
    return d;
}

TEST(SwarmChallenge, EveryKillOrEscapeClearsOneAndTheRampFollowsTheShareCleared) {
    ChallengeStage c;
    auto swarm = c.play<pb::Swarm>(swarmOf({{"fox", 1}}, 4));
    ASSERT_TRUE(swarm->levelStarted);
    EXPECT_EQ(c.counts.front(), 4);
    EXPECT_DOUBLE_EQ(swarm->spawnSpeed, 1);
    ASSERT_TRUE(c.killOne());
    ASSERT_TRUE(c.killOne());
    EXPECT_EQ(c.lastCount(), 2);
    EXPECT_DOUBLE_EQ(swarm->spawnSpeed, 2);  // half cleared: half way from 1 to 3
    // Two of four cleared is a share of 0.5, so 1 + 0.5 * (2 - 1) = 1.5. The delay below is 1 / 2,
    // one animal at a spawn speed of 2.
    EXPECT_DOUBLE_EQ(swarm->animalSpeed, 1.5);
    EXPECT_DOUBLE_EQ(swarm->animalDelay, 0.5);
    // An escape is a mistake and clears one too.
    for (int f = 0; f < 600 && c.shown().empty(); ++f) c.s.h.frames(1);
    auto escaping = c.shown();
    ASSERT_FALSE(escaping.empty());
    // The event is sent by hand instead of waiting for the animal to leave. The level answers
    // within the send, so the count can be read at once.
    c.s.h.rt.fw().bus.send(pb::AnimalHidden{.animal = escaping.front()});
    EXPECT_EQ(c.lastCount(), 1);
    EXPECT_EQ(c.s.mistakes, std::vector<std::string>{"hidden"});
    EXPECT_TRUE(c.s.stopped.empty());
    ASSERT_TRUE(c.killOne());
    EXPECT_EQ(c.lastCount(), 0);
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
    EXPECT_GT(c.clock, 0);
}

TEST(SwarmChallenge, StreamPorcupinesNeverCountAndStartAnimalsAddToTheCount) {
    ChallengeStage c;
    // Foxes that stay: only the kills below clear.
    const json stays = {{"doNotHide", true}};
    auto d = swarmOf({{"fox", {{"proba", 1}, {"attributes", stays}}}}, 1);
    auto& f = std::get<pb::SwarmFields>(d.kind);
    // Two foxes from the start and an animal count of 1 make the 3 expected below.
    f.start = {{"fox", {.count = 2, .attributes = stays}}};
    // The high spawn speed brings the porcupine as soon as a point is free. It is made killable so
    // that killOne can end it like any other animal.
    f.porcupine =
        pb::PorcupineStream{.attributes = {{"canDie", true}}, .spawnSpeed = 1000, .limit = 1};
    auto swarm = c.play<pb::Swarm>(d);
    EXPECT_EQ(swarm->remainingAnimals, 3);
    EXPECT_EQ(c.lastCount(), 3);
    // One start fox killed: the progress is below 0, so the ramp lies under its min.
    ASSERT_TRUE(c.killOne("fox"));
    EXPECT_EQ(swarm->remainingAnimals, 2);
    EXPECT_LT(swarm->spawnSpeed, 1);
    // A killable porcupine of the stream takes the free point and dies: nothing is cleared.
    ASSERT_TRUE(c.killOne("porcupine"));
    EXPECT_EQ(swarm->remainingAnimals, 2);
    // One that leaves clears nothing either.
    for (int f2 = 0; f2 < 600; ++f2) {
        c.s.h.frames(1);
        for (const auto& animal : c.shown())
            if (animal->type == "porcupine") {
                c.s.h.rt.fw().bus.send(pb::AnimalHidden{.animal = animal});
                // The break leaves just the inner loop; setting the counter to its limit ends the
                // outer one too, so one porcupine is sent away and no more.
                f2 = 600;
                break;
            }
    }
    EXPECT_EQ(swarm->remainingAnimals, 2);
    EXPECT_TRUE(c.s.mistakes.empty());
}

TEST(SwarmChallenge, TheHandheldLookSilencesTheNarratorUntilTheStop) {
    ChallengeStage c;
    auto lcd = c.play<pb::LcdHandheld>(swarmOf({{"fox", 1}}, 1, ChallengeType::LcdHandheld));
    EXPECT_TRUE(lcd->lcdHandheld);
    // The mute is state of the narrator's class, not of this level. If the stop didn't lift it, it
    // would still hold in whatever is played next.
    EXPECT_TRUE(pb::Narrator::muted());
    ASSERT_TRUE(c.killOne());
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
    EXPECT_FALSE(pb::Narrator::muted());
}

TEST(SwarmChallenge, TheDeathOfThePlayerStopsTheSkunkCloudsWithTheLevel) {
    ChallengeStage c;
    auto skunk = c.play<pb::SkunkFart>(swarmOf({{"fox", 1}}, 5, ChallengeType::SkunkFart));
    ASSERT_NE(skunk->clouds.get(), nullptr);
    EXPECT_TRUE(skunk->clouds->farting());
    // The mode stops a lost challenge.
    skunk->stopLevel(pb::LevelStatus::GameOver);
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"gameOver"});
    EXPECT_FALSE(skunk->clouds->farting());
    // The count was 5 and nothing was killed, so foxes were still due; the stop has to empty the
    // queue too.
    EXPECT_FALSE(skunk->spawner->hasWaitingAnimals());
}

TEST(SwarmChallenge, TheThunderNightDarkensWithinHalfASecondAfterEachStrike) {
    ChallengeStage c;
    auto thunder = c.play<pb::Thunder>(swarmOf({{"fox", 1}}, 5, ChallengeType::Thunder));
    ASSERT_NE(thunder->night.get(), nullptr);
    // Just past the half second that the darkening takes, and well before the first strike at 1 s.
    c.s.h.seconds(0.55);
    EXPECT_DOUBLE_EQ(thunder->night->opacity, 1);
    c.s.h.seconds(0.5);  // the first strike came at 1 s
    EXPECT_EQ(thunder->interval, 1);
    // About 1.05 s have passed, so the strike is a few frames old and the night can't have
    // darkened fully again.
    EXPECT_LT(thunder->night->opacity, 1);
    // Paused, the cycle and the darkening stand still.
    const double timer = thunder->strikeTimer, opacity = thunder->night->opacity;
    c.s.h.pause(true);
    c.s.h.seconds(1);
    EXPECT_DOUBLE_EQ(thunder->strikeTimer, timer);
    EXPECT_DOUBLE_EQ(thunder->night->opacity, opacity);
    c.s.h.pause(false);
    // The paused second doesn't count: 1.05 + 2 = 3.05 s of play, just past the second strike at 3
    // s.
    c.s.h.seconds(2);
    EXPECT_EQ(thunder->interval, 2);  // 2 s after the first strike
}

pb::WaveAnimal waveAnimal(const char* type) {
    // Animals that don't hide leave a wave by being killed, so the tests decide when it ends.
    return {.attributes = {{"type", type}, {"doNotHide", true}}, .animalSpeed = 2};
}

TEST(WavesChallenge, EachWaveComesAfterTheLastAnimalOfTheOneBeforeDied) {
    ChallengeStage c;
    ChallengeDefinition d;
    d.id = "team";
    d.type = ChallengeType::Waves;
    d.kind = pb::WavesFields{{{waveAnimal("fox"), waveAnimal("fox")}, {waveAnimal("wolf")}}};
    auto waves = c.play<pb::Waves>(d);
    EXPECT_EQ(c.counts.front(), 3);
    EXPECT_EQ(waves->waveId, 1);
    ASSERT_TRUE(c.killOne("fox"));
    EXPECT_EQ(waves->waveId, 1);
    // With one fox still standing, a second of play must bring nothing from the next wave: the
    // wolf would show up in the list below.
    c.s.h.seconds(1);
    EXPECT_TRUE(c.shown().size() == 1 && c.shown().front()->type == "fox");
    ASSERT_TRUE(c.killOne("fox"));
    EXPECT_EQ(waves->waveId, 2);
    ASSERT_TRUE(c.killOne("wolf"));
    EXPECT_EQ(c.lastCount(), 0);
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
}

TEST(OrderChallenge, OnlyOneWolfIsOpenAndEachKillOpensAnother) {
    ChallengeStage c;
    ChallengeDefinition d;
    d.id = "order";
    d.type = ChallengeType::Order;
    d.kind = pb::OrderFields{.animalCount = 3, .spawnSpeed = 8, .animalSpeed = 3};
    auto order = c.play<pb::Order>(d);
    // Time for all three wolves to come out before they are counted.
    c.s.h.seconds(2);
    const auto open = [&] {
        int n = 0;
        // Dead wolves may still be in the map, so being alive is checked along with the
        // protection.
        for (const auto& [id, wolf] : order->animals)
            if (wolf->alive() && !wolf->isProtected) ++n;
        return n;
    };
    ASSERT_EQ(order->animals.size(), 3u);  // the fixture stage has room for all three
    EXPECT_EQ(open(), 1);
    for (int kill = 1; kill <= 3; ++kill) {
        std::shared_ptr<pb::Wolf> target;
        for (const auto& [id, wolf] : order->animals)
            if (!wolf->isProtected) target = wolf;
        ASSERT_NE(target, nullptr) << kill;
        target->die();
        // The next wolf is given a second to open. After the third kill none is left to open,
        // which is why the check below stops at two.
        c.s.h.seconds(1);
        EXPECT_EQ(c.lastCount(), 3 - kill);
        if (kill < 3) {
            EXPECT_EQ(open(), 1) << kill;
        }
    }
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
}

TEST(SuperBirdChallenge, OnlyTheSuperBirdsDeathEndsIt) {
    ChallengeStage c;
    ChallengeDefinition d;
    d.id = "super_bird";
    d.type = ChallengeType::SuperBird;
    d.kind = pb::SuperBirdFields{
        .spawnSpeed = 2,
        .animals = {{{"fox", 1}}},
        .animalSpeed = 2,
        .start = {{"wolf", {.count = 1, .attributes = {{"health", 5}, {"doNotHide", true}}}}},
        .birdSpeed = 1};
    auto bird = c.play<pb::SuperBird>(d);
    // Foxes and a wolf with 5 health share the stage, yet the count is 1: it stands for the super
    // bird alone.
    EXPECT_EQ(c.counts.front(), 1);
    ASSERT_NE(bird->superBird, nullptr);
    ASSERT_TRUE(c.killOne("fox"));
    EXPECT_TRUE(c.s.stopped.empty());
    // The bird is killed only once it has left the spawner's waiting phase.
    for (int f = 0; f < 600 && bird->superBird->phase == pb::AnimalPhase::Waiting; ++f)
        c.s.h.frames(1);
    bird->superBird->die();
    c.s.h.frames(1);
    EXPECT_EQ(c.lastCount(), 0);
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
}

TEST(MimicChallenge, TheRowGrowsByOneAWaveAndOnlyTheNextAnimalCanBeHit) {
    ChallengeStage c;
    ChallengeDefinition d;
    d.id = "mimic";
    d.type = ChallengeType::Mimic;
    d.kind = pb::MimicFields{.animalSpeed = 3};
    auto mimic = c.play<pb::Mimic>(d);
    ASSERT_NE(mimic->mimicWindow.get(), nullptr);
    EXPECT_FALSE(mimic->levelStarted);  // the first window comes before the clock
    ASSERT_EQ(mimic->animalTypes.size(), 3u);
    // A set drops duplicates, so a size of 3 proves that the three kinds of the first row all
    // differ.
    EXPECT_EQ(std::set<std::string>(mimic->animalTypes.begin(), mimic->animalTypes.end()).size(),
              3u);
    EXPECT_EQ(c.lastCount(), 3);
    // The first pass plays the row of 3, the second the row of 4 that grew from it. Each one
    // begins with a window that must be dismissed before the animals can be hit.
    for (int wave = 1; wave <= 2; ++wave) {
        c.s.h.seconds(1);
        mimic->mimicWindow->actionPerformed();
        c.s.h.seconds(1);
        ASSERT_EQ(mimic->mimicWindow.get(), nullptr) << wave;
        EXPECT_TRUE(mimic->levelStarted);
        // A copy, because the level lengthens its own row once the last animal has died, and the
        // checks at the end compare the new row with this one.
        const auto row = mimic->animalTypes;
        ASSERT_EQ(mimic->animals.size(), row.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Only the animals of the next kind are open.
            for (const auto& animal : mimic->animals) {
                if (animal->alive() && animal->hp > 0) {
                    EXPECT_EQ(animal->vulnerable, animal->type == row[i]) << wave << " " << i;
                }
            }
            for (const auto& animal : mimic->animals)
                if (animal->alive() && animal->hp > 0 && animal->type == row[i]) {
                    animal->die();
                    // One kill for each place in the row: a later row may hold the same kind
                    // twice, and killing both at once would skip a step.
                    break;
                }
            c.s.h.frames(2);
        }
        c.s.h.seconds(1.1);
        ASSERT_EQ(mimic->animalTypes.size(), row.size() + 1) << wave;
        // The added kind must differ from the one before it, though nothing here forbids a kind
        // from earlier in the row.
        EXPECT_NE(mimic->animalTypes.back(), row.back());
        EXPECT_EQ(c.lastCount(), static_cast<int>(row.size()) + 1);
    }
    // The clock runs on through a pause.
    const double before = mimic->time;
    c.s.h.pause(true);
    c.s.h.seconds(2);
    // Both seconds of the pause are on the clock; the margin of 0.05 allows for a few frames.
    EXPECT_NEAR(mimic->time - before, 2, 0.05);
    c.s.h.pause(false);
    EXPECT_TRUE(c.s.stopped.empty());
}

TEST(MimicChallenge, LongerRowsShrinkAndSitLower) {
    EXPECT_DOUBLE_EQ(pb::MimicWindow::slotScale(3), 1);
    EXPECT_DOUBLE_EQ(pb::MimicWindow::slotScale(8), 0.55);
    EXPECT_DOUBLE_EQ(pb::MimicWindow::slotPosition(1, 8).y, 35);
    EXPECT_DOUBLE_EQ(pb::MimicWindow::slotPosition(2, 3).x, 145);  // the middle of three
    EXPECT_DOUBLE_EQ(pb::MimicWindow::slotPosition(1, 3).x, 90);
    // At full size two slots lie 55 apart, as 145 - 90 above shows. A row of eight is scaled by
    // 0.55, so its slots lie 55 * 0.55 = 30.25 apart.
    EXPECT_NEAR(pb::MimicWindow::slotPosition(8, 8).x - pb::MimicWindow::slotPosition(7, 8).x,
                55 * 0.55, 1e-9);
}

TEST(MimicChallenge, EachAnimalStandsAndDressesInItsSlotAsItsKindsTableSays) {
    ChallengeStage c;
    // The wolf stands higher, the raccoon's shadow sits right and it wears its arrow;
    // a kind without a portrait (the fox) takes the common one.
    const struct {
        const char* kind;
        tessomar::vec2 animal, shadow;
        bool arrow;
    } cases[] = {{"fox", {0, 110}, {-0.5, 106.5}, false},
                 {"wolf", {0, 112}, {-1.5, 106.5}, false},
                 {"raccoon", {0, 110}, {2.25, 106.5}, true}};
    std::vector<std::string> row;
    for (const auto& k : cases) row.push_back(k.kind);
    // The window is made on its own, without a level, since the places and attachments depend just
    // on the kinds it is given.
    auto window = pb::MimicWindow::create({.title = "Mimic", .animals = row});
    ASSERT_EQ(window->animals().size(), row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        EXPECT_EQ(window->animals()[i]->position, cases[i].animal);
        EXPECT_EQ(window->shadows()[i]->position, cases[i].shadow);
        EXPECT_EQ(window->animals()[i]->getAttachment("arrow") != nullptr, cases[i].arrow);
    }
    window->destroy();
}

TEST(SnakeFollowChallenge, NoMissCountsAndTheEndComesTwoSecondsAfterTheSnakesDeath) {
    ChallengeStage c;
    ChallengeDefinition d;
    d.id = "snake_follow";
    d.type = ChallengeType::SnakeFollow;
    d.kind = pb::SnakeFollowFields{.health = 3};
    auto follow = c.play<pb::SnakeFollowChallenge>(d);
    ASSERT_NE(follow->snake.get(), nullptr);
    EXPECT_EQ(c.counts.front(), 1);
    EXPECT_FALSE(follow->gestureMistakesEnabled);
    c.s.h.tap({20, 20});  // a touch that hits nothing
    EXPECT_TRUE(c.s.mistakes.empty());
    c.s.h.seconds(1);
    // Its own death, as the last second of following brings it.
    follow->snake->hp = 0;
    follow->snake->phase = pb::AnimalPhase::Finish;
    follow->snake->die({.noRogue = true});
    c.s.h.frames(1);
    EXPECT_EQ(c.lastCount(), 0);
    // Read after the death, to compare once the wait is nearly over.
    const double stopped = follow->time;
    c.s.h.seconds(1.9);
    EXPECT_TRUE(c.s.stopped.empty());
    EXPECT_DOUBLE_EQ(follow->time, stopped);  // the clock stood still
    // 1.9 + 0.2 = 2.1 s after the death: the stop was still missing just before two seconds and is
    // there just after.
    c.s.h.seconds(0.2);
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
}

ChallengeDefinition thrown(std::vector<pb::NinjaWave> waves) {
    ChallengeDefinition d;
    d.id = "rabbit_ninja";
    d.type = ChallengeType::RabbitNinja;
    d.score = true;
    pb::RabbitNinjaFields f;
    f.waves = std::move(waves);
    f.points = {.rabbit = 100, .porcupine = -500};
    // Points by the size of the combo: two cuts add 50, three add 150, on top of the 100 for each
    // rabbit.
    f.combo = {{2, 50}, {3, 150}};
    d.kind = f;
    return d;
}

// A slice across a projectile where it flies now.
void sliceThrough(ChallengeStage& c, const pb::NinjaRabbit& animal) {
    auto& input = c.s.h.rt.platform().input();
    // The whole stroke is sent before the next frame, so the animal is still at this place when
    // the touches are made. The stroke reaches 30 to either side of it.
    const auto at = animal.position;
    const auto finger = input.touchBegan({at.x - 30, at.y});
    input.touchMoved(finger, {at.x + 30, at.y - 4});
    input.touchEnded(finger, {at.x + 30, at.y - 4});
    c.s.h.frames(1);
}

TEST(RabbitNinjaChallenge, EveryRabbitScoresHoweverItLeavesAndTheLastWaveEndsIt) {
    ChallengeStage c;
    auto ninja =
        c.play<pb::RabbitNinja>(thrown({{.rabbits = 2, .delay = 0}, {.rabbits = 3, .delay = 0}}));
    ASSERT_TRUE(ninja->levelStarted);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(ninja->animals.size(), 2u);
    // Nobody slices: both fall back out and score; the next wave comes 1 s later.
    c.s.h.seconds(4);
    // The second wave has begun but none of its rabbits has scored: the 200 are the two of the
    // first. Its three bring the total to 500 four seconds later.
    EXPECT_EQ(ninja->waveId, 2);
    EXPECT_EQ(c.score, 200);
    c.s.h.seconds(4);
    EXPECT_EQ(ninja->score, 500);
    EXPECT_EQ(c.s.stopped, std::vector<std::string>{"finish"});
    EXPECT_TRUE(ninja->swipes.empty());
}

TEST(RabbitNinjaChallenge, QuickCutsByOneFingerMakeACombo) {
    ChallengeStage c;
    auto ninja =
        c.play<pb::RabbitNinja>(thrown({{.rabbits = 2, .delay = 0}, {.rabbits = 1, .delay = 0}}));
    c.s.h.seconds(0.4);
    ASSERT_EQ(ninja->animals.size(), 2u);
    // One finger across both rabbits in turn.
    auto& input = c.s.h.rt.platform().input();
    std::vector<std::shared_ptr<pb::NinjaRabbit>> rabbits;
    for (const auto& [id, animal] : ninja->animals) rabbits.push_back(animal);
    // Both places are read before the first cut. The second rabbit flies on for one frame before
    // its own stroke, which the 30 on either side make up for.
    const auto a = rabbits[0]->position, b = rabbits[1]->position;
    const auto finger = input.touchBegan({a.x - 30, a.y});
    input.touchMoved(finger, {a.x + 30, a.y});
    c.s.h.frames(1);
    input.touchMoved(finger, {b.x - 30, b.y});
    input.touchMoved(finger, {b.x + 30, b.y});
    c.s.h.frames(1);
    input.touchEnded(finger, {b.x + 30, b.y});
    // The combo is paid once no further cut has followed for a while. The wait also stays under
    // the second before the next wave, so its rabbit can't add to the score.
    c.s.h.seconds(0.6);
    EXPECT_TRUE(c.s.h.rt.takeLines().size() > 0);
    EXPECT_EQ(ninja->score, 250);  // two rabbits and the combo of two
    EXPECT_EQ(c.score, 250);
    EXPECT_TRUE(ninja->swipes.empty());  // the finger's record goes with its combo
}

TEST(RabbitNinjaChallenge, ASlicedPorcupineFlashesClearsTheWaveAndStopsTheSlicing) {
    ChallengeStage c;
    auto ninja = c.play<pb::RabbitNinja>(
        thrown({{.rabbits = 3, .porcupines = 1, .delay = 0}, {.rabbits = 1, .delay = 0}}));
    c.s.h.seconds(0.4);
    std::shared_ptr<pb::NinjaRabbit> porcupine;
    // The map holds all projectiles as rabbits; the cast tells which of them is the porcupine.
    for (const auto& [id, animal] : ninja->animals)
        if (std::dynamic_pointer_cast<pb::NinjaPorcupine>(animal)) porcupine = animal;
    ASSERT_NE(porcupine, nullptr);
    sliceThrough(c, *porcupine);
    EXPECT_EQ(c.s.mistakes, std::vector<std::string>{"porcupine"});
    c.s.h.frames(1);
    EXPECT_TRUE(ninja->hurt);
    EXPECT_GT(ninja->flash->opacity, 0.9);
    // The three rabbits left play and scored; the porcupine's points came off.
    EXPECT_EQ(ninja->score, 300 - 500);
    // Four were thrown and the three rabbits have left, so one is still in play.
    EXPECT_EQ(ninja->animals.size(), 1u);
    // Long enough for the next wave to be thrown and for slicing to be allowed again.
    c.s.h.seconds(1.2);
    EXPECT_EQ(ninja->waveId, 2);
    EXPECT_FALSE(ninja->hurt);
}

}  // namespace
