#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "App.h"
#include "BossLevelStage.h"
#include "config/Debug.h"
#include "config/Levels.h"
#include "game/Environment.h"
#include "game/GameEvents.h"
#include "game/Player.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/Snake.h"
#include "game/levels/BossLevel.h"
#include "tessomar/Events.h"

// The snake's boss level (level 12 of the list, on the red-fall stage) with
// the game's animals, its snake circled by fingers through the level's own
// gesture detector: beaten in a wave without the kill it retreats and the
// wave is won; beaten in the final wave it flies, falls and is finished in
// the middle, where missed gestures cost nothing, and the level ends.

namespace {

using nlohmann::json;
using pb::AnimalPhase;
using tessomar::vec2;

constexpr int kSnakeLevel = 12;

class SnakeFight : public pbtest::BossLevelStage {
public:
    // Level 12 on hard, its waves replaced when given.
    explicit SnakeFight(json waves = nullptr) : BossLevelStage("stageRedFall") {
        startBossLevel(kSnakeLevel, "snake", std::move(waves), false, pb::Difficulty::Hard);
    }

    std::shared_ptr<pb::Snake> snake() const {
        if (!level || level->bosses.empty()) return nullptr;
        return std::dynamic_pointer_cast<pb::Snake>(level->bosses.begin()->second);
    }
    // Plays on until `done` holds, at most `seconds`; meanwhile every minion
    // that has come out dies.
    template <class Done>
    bool until(Done done, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            for (const auto& point : stage->spawnPoints) {
                auto a = std::dynamic_pointer_cast<pb::Animal>(point->animal);
                if (a && a->alive() && !a->boss && a->phase == AnimalPhase::Idle) a->die();
            }
            frames(1);
        }
        return done();
    }
    bool snakeIn(AnimalPhase phase, double seconds) {
        return until([&] { return snake() && snake()->phase == phase && snake()->vulnerable; },
                     seconds);
    }
    // Slow full circles around the snake's head until its health is spent.
    void circleDown() {
        auto s = snake();
        auto& input = rt.platform().input();
        const vec2 c = s->hitBox.center;
        const auto at = [&](int i) {
            const double a = 2 * M_PI * i / 30;
            return c + vec2{std::cos(a), std::sin(a)} * 25;
        };
        vec2 p = at(0);
        const auto finger = input.touchBegan({p.x, p.y});
        frames(1);
        for (int i = 1; s->hp > 0 && s->vulnerable && i < 30 * 12; ++i) {
            p = at(i);
            input.touchMoved(finger, {p.x, p.y});
            frames(1);
        }
        input.touchEnded(finger, {p.x, p.y});
        frames(1);
    }
};

json simpleWave(double health, bool finish) {
    return {{"type", "simple"},     {"health", health},
            {"finish", finish},     {"bossDelay", 0.1},
            {"bossSpeed", 1},       {"bossGroup", "blr"},
            {"animalsGroup", "ac"}, {"animals", json::array({{{"fox", 1}}})},
            {"animalDelay", 0.5},   {"animalSpeed", 2}};
}

TEST(SnakeLevel, BeatenInAWaveWithoutTheKillItRetreatsAndTheWaveIsWon) {
    SnakeFight f(json::array({simpleWave(2, false), simpleWave(3, true)}));
    ASSERT_TRUE(f.snakeIn(AnimalPhase::Idle, 5));
    EXPECT_FALSE(f.snake()->killable);
    f.lines("[Level");
    f.circleDown();
    EXPECT_EQ(f.snake()->hp, 0);
    EXPECT_EQ(f.snake()->phase, AnimalPhase::Hiding);
    ASSERT_TRUE(f.until([&] { return f.level->waveId == 2; }, 5));
    EXPECT_EQ(f.lines("[Level"),
              (std::vector<std::string>{"[Level] Send next wave", "[Level] Send wave #2\ttrue"}));
    EXPECT_TRUE(f.mistakes.empty()) << "a beaten boss's retreat is no escape";
    EXPECT_EQ(f.snake()->hp, 3);
    EXPECT_TRUE(f.snake()->killable);
    ASSERT_TRUE(f.snakeIn(AnimalPhase::Idle, 5)) << "it comes out again for the final wave";
}

TEST(SnakeLevel, TheFinalWaveFlingsItUpAndItIsFinishedInTheMiddle) {
    SnakeFight f(json::array({simpleWave(1, true)}));
    ASSERT_TRUE(f.snakeIn(AnimalPhase::Idle, 5));
    f.circleDown();
    ASSERT_TRUE(f.until([&] { return f.snake()->phase == AnimalPhase::Flying; }, 1));
    EXPECT_TRUE(f.level->finishing);
    EXPECT_FALSE(f.level->spawner->hasWaitingAnimals()) << "the minions still to come are dropped";
    ASSERT_TRUE(f.snakeIn(AnimalPhase::Finish, 4));
    EXPECT_EQ(f.snake()->position, (vec2{160, 150}));
    EXPECT_EQ(f.snake()->hp, 6);
    EXPECT_FALSE(f.level->gestureMistakesEnabled);

    // A tap on empty ground during the finish costs nothing.
    f.mistakes.clear();
    f.tap({300, 40});
    f.frames(30);
    EXPECT_TRUE(f.mistakes.empty());
    const int health = f.player->health;

    auto snake = f.snake();
    f.circleDown();
    EXPECT_EQ(snake->phase, AnimalPhase::Dying);
    EXPECT_EQ(f.level->bossCount, 0);
    EXPECT_EQ(f.player->health, health);
    ASSERT_TRUE(f.until([&] { return !f.stopped.empty(); }, 3));
    EXPECT_EQ(f.stopped, std::vector<std::string>{"finish"});
    EXPECT_TRUE(snake->alive()) << "its body stays";
}

}  // namespace
