#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "AnimalStage.h"
#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Snake.h"
#include "game/animals/SnakeFollow.h"

// The snake on the fixture stage, circled by fingers through the headless
// input: spawn point 1 ("left") brings it from (20, 170) to (50, 130) at 10
// degrees; the stage's group "deadBossGroup" takes a boss's body. The follow
// snake is driven the way its challenge drives it, after the stage's frame.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;
using tessomar::vec2;

vec2 around(vec2 centre, double degrees, double radius) {
    const double r = degrees * M_PI / 180;
    return centre + vec2{std::cos(r), std::sin(r)} * radius;
}

// A finger down beside the snake's head, `turns` whole turns around it at
// `framesPerTurn`, a quarter more, and up. Returns the frames it took.
int circle(AnimalStage& h, const pb::Snake& snake, int turns, int framesPerTurn) {
    auto& input = h.rt.platform().input();
    const vec2 c = snake.hitBox.center;
    vec2 p = around(c, 0, 25);
    const auto finger = input.touchBegan({p.x, p.y});
    h.frames(1);
    const int frames = turns * framesPerTurn + framesPerTurn / 4;
    for (int i = 1; i <= frames; ++i) {
        p = around(c, 360.0 * i / framesPerTurn, 25);
        input.touchMoved(finger, {p.x, p.y});
        h.frames(1);
    }
    input.touchEnded(finger, {p.x, p.y});
    h.frames(1);
    return frames + 2;
}

// What the snake tells the levels beside the animal events.
struct BossEvents {
    explicit BossEvents(AnimalStage& h) {
        auto& bus = h.rt.fw().bus;
        subscriptions.push_back(bus.on<pb::BossFinishing>([this](const pb::BossFinishing& e) {
            seen.push_back("bossFinishing " + e.animal->type);
        }));
        subscriptions.push_back(
            bus.on<pb::SetGestureMistakesEnabled>([this](const pb::SetGestureMistakesEnabled& e) {
                seen.push_back(std::string("mistakes ") + (e.status ? "on" : "off"));
            }));
    }
    Trace seen;
    std::vector<tessomar::Subscription> subscriptions;
};

struct SnakeOnStage {
    json attributes = json::object();
    double speed = 4;
    bool toDeadBossGroup = true;
};

std::shared_ptr<pb::Snake> snakeOut(AnimalStage& h, const SnakeOnStage& s) {
    pb::Spawner::AnimalRequest r;
    r.attributes = s.attributes;
    r.attributes["type"] = "snake";
    r.attributes["doNotHide"] = true;
    if (s.toDeadBossGroup) r.deadBossGroup = h.stage->find<platform::Group>("deadBossGroup");
    auto snake = std::dynamic_pointer_cast<pb::Snake>(h.spawner->createAnimal(r));
    if (!snake) return nullptr;
    h.spawner->addAnimal(snake, {.speed = s.speed, .spawnPoint = 1});
    h.seconds(0.4);
    h.events();
    return snake;
}

// Plays on until the snake is in that phase, at most `seconds`; false on the timeout.
bool until(AnimalStage& h, const pb::Snake& snake, pb::AnimalPhase phase, double seconds) {
    for (int f = 0; f < seconds * 60; ++f) {
        if (snake.phase == phase) return true;
        h.frames(1);
    }
    return snake.phase == phase;
}

TEST(Snake, AFullCircleTakesAHealthAndAQuickOneHalfOfIt) {
    struct Case {
        const char* name;
        double health;
        int turns, framesPerTurn;
        double hpAfter;
    };
    // The count starts at the first checkpoint, a quarter turn in: the first
    // circle is timed over three quarters of a turn, the later ones over a whole.
    const std::vector<Case> cases = {
        {"one slow circle", 3, 1, 30, 2},
        {"two slow circles", 3, 2, 30, 1},
        {"one quick circle", 3, 1, 12, 2.5},
        {"four quick circles", 3, 4, 12, 1},
        {"five health takes ten quick circles", 5, 10, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto snake = snakeOut(h, {.attributes = {{"health", c.health}}});
        ASSERT_TRUE(snake);
        ASSERT_EQ(snake->phase, pb::AnimalPhase::Idle);
        circle(h, *snake, c.turns, c.framesPerTurn);
        EXPECT_DOUBLE_EQ(snake->hp, c.hpAfter);
        auto events = h.events();
        std::erase(events, "destroyed snake");
        EXPECT_EQ(events, c.hpAfter > 0 ? Trace{} : Trace{"dead snake"});
    }
}

TEST(Snake, ItsEyesComeOutWhileCircledAndLookAtTheFinger) {
    AnimalStage h;
    auto snake = snakeOut(h, {.attributes = {{"health", 3}}});
    ASSERT_TRUE(snake);
    const auto& t = h.rt.app().config.game.snake;
    EXPECT_FALSE(snake->eyesSprite->isVisible);
    auto& input = h.rt.platform().input();
    const vec2 c = snake->hitBox.center;
    vec2 p = around(c, 0, 25);
    const auto finger = input.touchBegan({p.x, p.y});
    h.frames(1);
    for (int i = 1; i <= 12; ++i) {
        p = around(c, 10.0 * i, 25);
        input.touchMoved(finger, {p.x, p.y});
        h.frames(1);
    }
    ASSERT_TRUE(snake->beingHit);
    EXPECT_TRUE(snake->eyesSprite->isVisible);
    EXPECT_EQ(snake->animalSprite->animation, "hit");
    const vec2 look = (p - c).norm();
    const vec2 eyes = snake->eyesSprite->position;
    EXPECT_NEAR(eyes.x, t.eyesPosition.x + look.x * t.eyesRadius, 1e-9);
    EXPECT_NEAR(eyes.y, t.eyesPosition.y + look.y * t.eyesRadius, 1e-9);
    input.touchEnded(finger, {p.x, p.y});
    h.frames(1);
    EXPECT_FALSE(snake->beingHit);
    EXPECT_FALSE(snake->eyesSprite->isVisible);
    EXPECT_EQ(snake->animalSprite->animation, "idle");
}

// A wave that does not allow the kill: the beaten snake slides back dizzy and
// waits; shown again with new health it comes out as before.
TEST(Snake, BeatenInAWaveWithoutTheKillItRetreatsDizzyAndComesBack) {
    AnimalStage h;
    BossEvents boss(h);
    auto snake = snakeOut(h, {.attributes = {{"boss", true}, {"health", 1}}, .speed = 3});
    ASSERT_TRUE(snake);
    EXPECT_FALSE(snake->killable);
    h.lines("[Boss]");
    circle(h, *snake, 1, 30);
    EXPECT_EQ(h.lines("[Boss]"), std::vector<std::string>{"[Boss] Boss hit enough"});
    EXPECT_EQ(snake->phase, pb::AnimalPhase::Hiding);
    EXPECT_FALSE(snake->vulnerable);
    EXPECT_EQ(snake->animalSprite->animation, "dizzy");
    EXPECT_LE(snake->speed, 1);
    EXPECT_EQ(snake->lastHidingTimer, 0);
    ASSERT_TRUE(until(h, *snake, pb::AnimalPhase::Waiting, 1.2));
    EXPECT_EQ(h.events(), Trace{"bossHidden snake"});
    EXPECT_TRUE(boss.seen.empty());
    EXPECT_TRUE(snake->alive());

    snake->setHealth(2);
    h.spawner->addAnimal(snake, {.speed = 3, .spawnPoint = 1});
    // Its point rests a second before it comes out again.
    ASSERT_TRUE(until(h, *snake, pb::AnimalPhase::Idle, 2.5));
    EXPECT_TRUE(snake->vulnerable);
    EXPECT_EQ(snake->animalSprite->animation, "idle");
    circle(h, *snake, 1, 30);
    EXPECT_EQ(snake->hp, 1);
}

// The kill wave: dizzy, flung up out of the screen, down onto the middle of
// the stage, a bounce, and six health for the finishing circles.
TEST(Snake, KilledInTheFinalWaveItFliesFallsBouncesAndIsFinishedInTheMiddle) {
    AnimalStage h;
    BossEvents boss(h);
    auto snake = snakeOut(h, {.attributes = {{"boss", true}, {"health", 1}}, .speed = 3});
    ASSERT_TRUE(snake);
    snake->setKillable(true);
    auto deadBossGroup = h.stage->find<platform::Group>("deadBossGroup");
    ASSERT_TRUE(deadBossGroup);
    circle(h, *snake, 1, 30);
    EXPECT_EQ(snake->phase, pb::AnimalPhase::Hiding);
    EXPECT_EQ(snake->animalSprite->animation, "dizzy");
    EXPECT_GT(snake->lastHidingTimer, 0.5);

    ASSERT_TRUE(until(h, *snake, pb::AnimalPhase::Flying, 0.8));
    EXPECT_EQ(boss.seen, Trace{"bossFinishing snake"});
    // From (50, 130) the point above the screen lies nearer than a second's flight.
    ASSERT_TRUE(until(h, *snake, pb::AnimalPhase::Falling, 1.1));
    EXPECT_EQ(snake->position, (vec2{160, -10}));
    EXPECT_EQ(snake->group->parent(), deadBossGroup.get());
    EXPECT_EQ(snake->rotation, 0);
    EXPECT_EQ(snake->animalSprite->animation, "fall");
    h.seconds(0.5);
    const double half = snake->shadow->getDisplayGroup().alpha;
    EXPECT_NEAR(half, 0.75 * (snake->position.y + 10) / 160, 1e-6);
    EXPECT_GT(half, 0.2);

    ASSERT_TRUE(until(h, *snake, pb::AnimalPhase::Bouncing, 0.6));
    EXPECT_EQ(snake->position, (vec2{160, 150}));
    EXPECT_DOUBLE_EQ(snake->shadow->getDisplayGroup().alpha, 0.75);
    EXPECT_EQ(snake->animalSprite->animation, "bounce");
    EXPECT_FALSE(snake->vulnerable);
    ASSERT_TRUE(until(h, *snake, pb::AnimalPhase::Finish, 1.25));
    EXPECT_EQ(boss.seen, (Trace{"bossFinishing snake", "mistakes off"}));
    EXPECT_EQ(snake->hp, 6);
    EXPECT_TRUE(snake->vulnerable);
    EXPECT_EQ(snake->hitBox.center, (vec2{157, 108}));
    h.seconds(1);
    EXPECT_EQ(snake->animalSprite->animation, "idle") << "the bounce over, it waits";
    EXPECT_TRUE(h.events().empty()) << "no escape, no death so far";

    circle(h, *snake, 6, 30);
    EXPECT_EQ(snake->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(h.events(), Trace{"dead snake"});
    EXPECT_EQ(snake->animalSprite->animation, "dead");
    // It throws up while its death plays, then lies there for good.
    bool vomited = false;
    for (int f = 0; f < 60 * 3 + 10; ++f) {
        vomited = vomited || snake->vomitEmitter;
        h.frames(1);
    }
    EXPECT_TRUE(vomited);
    EXPECT_FALSE(snake->vomitEmitter);
    EXPECT_TRUE(snake->alive()) << "a boss's body stays";
    EXPECT_EQ(snake->phase, pb::AnimalPhase::Dying);
    EXPECT_DOUBLE_EQ(snake->shadow->getDisplayGroup().alpha, 0) << "faded 2 s after death";
}

TEST(Snake, KilledOnItsWayBackItsDizzyRetreatIsShorter) {
    AnimalStage h;
    auto snake = snakeOut(h, {.attributes = {{"boss", true}, {"health", 1}}, .speed = 1});
    ASSERT_TRUE(snake);
    snake->setKillable(true);
    snake->hide();
    h.seconds(0.2);  // a fifth of the way back, still open to circles
    ASSERT_TRUE(snake->vulnerable);
    const double before =
        (snake->target.position - snake->position).dot(snake->movement) / snake->maxDot;
    snake->die();
    EXPECT_NEAR(snake->lastHidingTimer, 0.75 * before, 1e-9);
    EXPECT_NEAR(snake->lastHidingTimer, 0.6, 0.02);
}

TEST(Snake, WhereTheFinishIsForbiddenOrItIsNoBossItDiesInPlace) {
    struct Case {
        const char* name;
        json attributes;
        bool killable;
        bool bodyStays;
    };
    const std::vector<Case> cases = {
        {"a boss without its finish", {{"boss", true}, {"noFinish", true}}, true, true},
        {"no boss", json::object(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        BossEvents boss(h);
        json attributes = c.attributes;
        attributes["health"] = 1;
        auto snake = snakeOut(h, {.attributes = attributes, .toDeadBossGroup = false});
        ASSERT_TRUE(snake);
        snake->setKillable(c.killable);
        circle(h, *snake, 1, 30);
        EXPECT_EQ(snake->phase, pb::AnimalPhase::Dying);
        EXPECT_EQ(h.events(), Trace{"dead snake"});
        h.seconds(3.5);
        EXPECT_EQ(snake->alive(), c.bodyStays);
        if (c.bodyStays) {
            EXPECT_DOUBLE_EQ(snake->shadow->getDisplayGroup().alpha, 0);
        }
        EXPECT_TRUE(boss.seen.empty());
    }
}

// --- the follow snake --------------------------------------------------------------------

struct FollowStage {
    AnimalStage h;
    std::shared_ptr<pb::SnakeFollow> snake;
    std::vector<tessomar::Subscription> driving;

    explicit FollowStage(double health) {
        pb::AnimalOptions o;
        o.type = "snake";
        o.health = health;
        o.deadBossGroup = h.stage->find<platform::Group>("deadBossGroup");
        snake = pb::SnakeFollow::create(o);
        driving.push_back(
            h.rt.fw().bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
                if (snake->alive()) snake->enterFrame({e.time, e.dt, h.paused});
            }));
    }
    // As its challenge: the level and its spawner go first, then the snake.
    ~FollowStage() {
        driving.clear();
        h.spawner->destroy();
        if (snake->alive()) snake->destroy();
    }
    // Where a finger follows the eyes now.
    vec2 alongTheEyes() const {
        const double r = snake->eyesRotation * M_PI / 180;
        return snake->hitBox.center + vec2{std::sin(r), std::cos(r)} * 40;
    }
    // A finger put down along the eyes (or one already down) that keeps
    // following them for that many frames, or until the snake dies; it stays down.
    std::uint64_t follow(int frames, std::optional<std::uint64_t> down = {}) {
        auto& input = h.rt.platform().input();
        vec2 p = alongTheEyes();
        const auto finger = down ? *down : input.touchBegan({p.x, p.y});
        h.frames(1);
        for (int f = 0; f < frames && snake->phase != pb::AnimalPhase::Dying; ++f) {
            p = alongTheEyes();
            input.touchMoved(finger, {p.x, p.y});
            h.frames(1);
        }
        return finger;
    }
};

TEST(SnakeFollow, ItSitsInTheMiddleWithItsEyesOutAndItsShadowUnder) {
    FollowStage s(10);
    auto& snake = *s.snake;
    EXPECT_EQ(snake.position, (vec2{160, 150}));
    EXPECT_EQ(snake.hitBox.center, (vec2{157, 108}));
    EXPECT_EQ(snake.group->parent(), s.h.stage->find<platform::Group>("deadBossGroup").get());
    EXPECT_TRUE(snake.boss);
    EXPECT_EQ(snake.maxHp, 10);
    EXPECT_EQ(snake.animalSprite->animation, "hit");
    EXPECT_TRUE(snake.animalSprite->isVisible);
    EXPECT_TRUE(snake.eyesSprite->isVisible);
    EXPECT_DOUBLE_EQ(snake.shadow->getDisplayGroup().alpha, 0.75);
    EXPECT_FALSE(snake.check->isVisible);
    EXPECT_GE(snake.changeDirectionTimer, 0.1);
    EXPECT_LE(snake.changeDirectionTimer, 1);
    // No finger: the eyes stand still.
    const double eyes = snake.eyesRotation;
    s.h.seconds(0.5);
    EXPECT_EQ(snake.eyesRotation, eyes);
    EXPECT_EQ(eyes, -135);
}

TEST(SnakeFollow, AFingerFollowsWithinNinetyDegreesOfTheEyes) {
    const std::vector<std::pair<double, bool>> cases = {{0, true},   {89, true},   {-89, true},
                                                        {90, false}, {-90, false}, {180, false}};
    for (const auto& [off, follows] : cases) {
        SCOPED_TRACE(off);
        FollowStage s(10);
        auto& snake = *s.snake;
        auto& input = s.h.rt.platform().input();
        input.touchBegan({20, 20});
        s.h.frames(1);
        ASSERT_TRUE(snake.gestureCaught);
        snake.angle = snake.eyesRotation + off;
        EXPECT_EQ(snake.following(), follows);
        const double before = snake.hp;
        snake.enterFrame({0, 0.1, false});
        EXPECT_NEAR(snake.hp, follows ? before - 0.1 : before, 1e-9);
        EXPECT_EQ(snake.check->isVisible, follows);
    }
}

TEST(SnakeFollow, FollowedItDrainsAndItsEyesTurnFaster) {
    FollowStage s(10);
    auto& snake = *s.snake;
    auto& input = s.h.rt.platform().input();
    s.h.events();
    const auto finger = s.follow(2 * 60);
    // A second finger neither steers nor is a miss.
    const auto other = input.touchBegan({300, 20});
    s.h.frames(1);
    input.touchEnded(other, {300, 20});
    s.follow(3 * 60 - 3, finger);
    EXPECT_NEAR(snake.hp, 5, 0.1);
    EXPECT_NEAR(snake.rotationSpeed, 270, 2);
    EXPECT_TRUE(snake.check->isVisible);

    // Lifted: nothing drains, the mark goes, the eyes stand.
    input.touchEnded(finger, {20, 20});
    s.h.frames(1);
    const double hp = snake.hp, eyes = snake.eyesRotation;
    s.h.seconds(0.5);
    EXPECT_EQ(snake.hp, hp);
    EXPECT_EQ(snake.eyesRotation, eyes);
    EXPECT_FALSE(snake.check->isVisible);
    EXPECT_FALSE(snake.gestureCaught);
    EXPECT_TRUE(s.h.events().empty()) << "no miss";
}

TEST(SnakeFollow, ItDiesInPlaceAndItsEyesAndMarkGoWhileTheFingerStaysDown) {
    FollowStage s(1);
    auto& snake = *s.snake;
    auto& input = s.h.rt.platform().input();
    s.h.events();
    const auto finger = s.follow(70);
    ASSERT_EQ(snake.phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(s.h.events(), Trace{"dead snake"});
    EXPECT_EQ(snake.animalSprite->animation, "dead");
    EXPECT_FALSE(snake.eyesSprite->isVisible);
    EXPECT_FALSE(snake.check->isVisible);
    s.h.seconds(2.5);
    EXPECT_TRUE(snake.alive()) << "its challenge owns the body";
    EXPECT_FALSE(snake.isRogue);
    EXPECT_DOUBLE_EQ(snake.shadow->getDisplayGroup().alpha, 0);
    input.touchEnded(finger, {20, 20});
    s.h.frames(1);
    EXPECT_TRUE(s.h.events().empty());
}

}  // namespace
