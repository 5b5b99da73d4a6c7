// The snake boss through its fight on the red-fall stage, drawn off-screen at
// each moment: out, circled with its eyes on the finger, dizzy, flung up,
// falling over its growing shadow, bounced down in the middle, finished and
// lying dead; and the follow snake with its mark. Each moment is compared
// with the empty stage where the snake should be. POUNCEBERRY_KEEP_SCREENSHOT
// keeps the pictures.

#include <gtest/gtest.h>

#include <cmath>

#include "App.h"
#include "game/Environment.h"
#include "game/GestureDetector.h"
#include "game/RogueTracker.h"
#include "game/Spawner.h"
#include "game/animals/Snake.h"
#include "game/animals/SnakeFollow.h"
#include "game/items/StageItem.h"
#include "hud/IncomingAnimation.h"
#include "platform/Input.h"
#include "scenes/Loading.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"

namespace {

using tessomar::vec2;

// Pixels of a box in content units that differ clearly between two pictures.
int changedIn(const platform::Pixels& a, const platform::Pixels& b, vec2 from, vec2 to) {
    const double scale = a.width / 320.0;
    int changed = 0;
    for (int y = static_cast<int>(from.y * scale); y < static_cast<int>(to.y * scale); ++y)
        for (int x = static_cast<int>(from.x * scale); x < static_cast<int>(to.x * scale); ++x) {
            if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
            const auto p = a.at(x, y), q = b.at(x, y);
            changed +=
                std::abs(int{p.r} - q.r) + std::abs(int{p.g} - q.g) + std::abs(int{p.b} - q.b) > 60;
        }
    return changed;
}

struct Fight {
    pbtest::TestRuntime rt{{.imageScale = 2}};
    std::shared_ptr<pb::RogueTracker> tracker;
    std::shared_ptr<pb::Environment> stage;
    std::shared_ptr<pb::GestureDetector> detector;
    std::shared_ptr<pb::Spawner> spawner;
    std::vector<tessomar::Subscription> driving;
    std::optional<platform::Pixels> empty;

    Fight() {
        rt.app().groups.create(rt.platform().stage());
        pb::setupSprites();
        pb::setupSounds();
        for (const char* sheet : {"misc", "animals", "boss2"}) tessomar::Sprite::loadSheet(sheet);
        tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
        tracker = pb::RogueTracker::create();
        stage = pb::Environment::create({.id = "stageRedFall"});
        detector = pb::GestureDetector::create();
        spawner = pb::Spawner::create({.environment = stage, .quiet = true});
        driving.push_back(
            rt.fw().bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
                const pb::Frame f{e.time, e.dt, false};
                detector->enterFrame(f);
                spawner->enterFrame(f);
                stage->enterFrame(f);
            }));
        rt.frames(2);
        empty = shot("empty");
    }
    ~Fight() {
        driving.clear();
        if (spawner->alive()) spawner->destroy();
        stage->destroy();
        detector->destroy();
        tracker->destroy();
    }
    std::optional<platform::Pixels> shot(const std::string& moment) {
        std::string error;
        auto px = rt.screenshot("snake_" + moment + ".png", error);
        EXPECT_TRUE(px) << error;
        return px;
    }
    // The moment drawn, and the snake seen in the box around `at`.
    void expectSnake(const std::string& moment, vec2 at, vec2 half = {25, 35}) {
        SCOPED_TRACE(moment);
        auto px = shot(moment);
        ASSERT_TRUE(px && empty);
        EXPECT_GT(changedIn(*px, *empty, at - half, at + half), 300);
    }
};

TEST(SnakeScreens, TheBossFightFromItsEntranceToItsBody) {
    Fight f;
    pb::Spawner::AnimalRequest r;
    r.attributes = {{"type", "snake"}, {"boss", true}, {"health", 1}, {"doNotHide", true}};
    r.deadBossGroup = f.stage->find<platform::Group>("deadBossGroup");
    auto snake = std::dynamic_pointer_cast<pb::Snake>(f.spawner->createAnimal(r));
    ASSERT_TRUE(snake);
    snake->setKillable(true);
    f.spawner->addAnimal(snake, {.speed = 1, .spawnGroup = "blr"});
    f.rt.frames(70);
    ASSERT_EQ(snake->phase, pb::AnimalPhase::Idle);
    f.expectSnake("idle", snake->position + vec2{0, -30});

    // A finger circles its head: the eyes come out and follow it.
    auto& input = f.rt.platform().input();
    const vec2 c = snake->hitBox.center;
    const auto around = [&](double deg) {
        const double a = deg * M_PI / 180;
        return c + vec2{std::cos(a), std::sin(a)} * 30;
    };
    vec2 p = around(0);
    const auto finger = input.touchBegan({p.x, p.y});
    f.rt.frames(1);
    for (int i = 1; i <= 20; ++i) {
        p = around(360.0 * i / 30);
        input.touchMoved(finger, {p.x, p.y});
        f.rt.frames(1);
    }
    ASSERT_TRUE(snake->eyesSprite->isVisible);
    f.expectSnake("circled", snake->position + vec2{0, -30});
    for (int i = 21; i <= 40; ++i) {
        p = around(360.0 * i / 30);
        input.touchMoved(finger, {p.x, p.y});
        f.rt.frames(1);
    }
    input.touchEnded(finger, {p.x, p.y});
    f.rt.frames(1);
    ASSERT_EQ(snake->phase, pb::AnimalPhase::Hiding);
    f.rt.frames(20);
    f.expectSnake("dizzy", snake->position + vec2{0, -30});

    f.rt.frames(40);
    ASSERT_EQ(snake->phase, pb::AnimalPhase::Flying);
    f.rt.frames(20);
    f.expectSnake("flying", snake->getPosition(), {40, 40});
    while (snake->phase != pb::AnimalPhase::Falling) f.rt.frames(1);
    f.rt.frames(45);
    f.expectSnake("falling", snake->position + vec2{0, -30});
    while (snake->phase != pb::AnimalPhase::Bouncing) f.rt.frames(1);
    f.rt.frames(20);
    f.expectSnake("bouncing", vec2{160, 130});
    while (snake->phase != pb::AnimalPhase::Finish) f.rt.frames(1);
    f.rt.frames(60);
    f.expectSnake("finish", vec2{160, 120});

    // The finishing circles, six of them, then its death and its body.
    const vec2 middle = snake->hitBox.center;
    const auto round = [&](double deg) {
        const double a = deg * M_PI / 180;
        return middle + vec2{std::cos(a), std::sin(a)} * 30;
    };
    p = round(0);
    const auto second = input.touchBegan({p.x, p.y});
    f.rt.frames(1);
    for (int i = 1; i <= 6 * 30 + 10 && snake->hp > 0; ++i) {
        p = round(360.0 * i / 30);
        input.touchMoved(second, {p.x, p.y});
        f.rt.frames(1);
    }
    input.touchEnded(second, {p.x, p.y});
    ASSERT_EQ(snake->phase, pb::AnimalPhase::Dying);
    f.rt.frames(110);
    f.expectSnake("dying", vec2{160, 130});
    f.rt.frames(180);
    f.expectSnake("dead", vec2{160, 130});
}

TEST(SnakeScreens, TheFollowSnakeWithItsMark) {
    Fight f;
    pb::AnimalOptions o;
    o.type = "snake";
    o.health = 10;
    o.deadBossGroup = f.stage->find<platform::Group>("deadBossGroup");
    auto snake = pb::SnakeFollow::create(o);
    snake->angle = snake->eyesRotation;
    snake->gestureCaught = true;  // a finger held along the eyes
    snake->enterFrame({0, 1.0 / 60, false});
    f.rt.frames(2);
    ASSERT_TRUE(snake->check->isVisible);
    f.expectSnake("follow", vec2{160, 120});
    f.spawner->destroy();
    snake->destroy();
}

// The boss-incoming intro before the snake's level: the snake risen out of
// the bush in the middle of the screen.
TEST(SnakeScreens, TheIncomingSnake) {
    Fight f;
    auto intro = pb::IncomingAnimation::create({.animal = "snake"});
    f.rt.frames(80);
    ASSERT_TRUE(intro->animal->isVisible);
    f.expectSnake("incoming", vec2{150, 80});
    intro->destroy();
}

}  // namespace
