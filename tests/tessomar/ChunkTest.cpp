// Debris under hand-made frame records: motion, fading, the screen rectangle,
// pausing, and what a chunk takes with it when it ends.
#include <gtest/gtest.h>

#include <vector>

#include "support/TestRuntime.h"
#include "tessomar/Chunk.h"
#include "tessomar/Events.h"

namespace {

using tessomar::Chunk;
using tessomar::Frame;
using tessomar::vec2;

// The chunks are stepped by hand instead of through platform frames, so each test picks its own
// time steps. Members are destroyed in reverse order: the subscriptions end before the `bus` list
// they write to and the runtime they listen on.
class ChunkTest : public ::testing::Test {
protected:
    pbtest::TestRuntime rt{{.withApp = false}};
    std::vector<std::string> bus;
    tessomar::Subscription added =
        rt.fw().bus.on<tessomar::AddRogueElement>([this](const tessomar::AddRogueElement& e) {
            bus.push_back("add " + std::to_string(e.element->id()));
        });
    tessomar::Subscription removed =
        rt.fw().bus.on<tessomar::RemoveRogueElement>([this](const tessomar::RemoveRogueElement& e) {
            bus.push_back("remove " + std::to_string(e.id));
        });

    // The shape is put on the stage at once, so its parent() later tells whether a chunk took it
    // away.
    std::shared_ptr<platform::RectShape> piece(double x, double y, double w = 20, double h = 10) {
        auto r = platform::RectShape::create(w, h);
        r->x = x;
        r->y = y;
        rt.platform().stage().insert(r);
        return r;
    }
    // Only the step length and the paused flag vary; the first field stays 0 throughout.
    static void step(Chunk& c, double dt, bool paused = false) { c.enterFrame({0, dt, paused}); }
};

TEST_F(ChunkTest, FliesUnderItsAccelerationSpinningAndAnnouncesItselfBothWays) {
    auto target = piece(100, 100);
    target->rotation = 10;
    auto c = Chunk::create(
        {.target = target, .startVelocity = {10, -20}, .acceleration = {0, 40}, .rotation = 90});
    ASSERT_EQ(bus, std::vector<std::string>{"add " + std::to_string(c->id())});
    EXPECT_DOUBLE_EQ(target->x, 100);  // nothing moves before the first frame
    step(*c, 0.5);
    // The velocity grows first, then moves the target.
    EXPECT_DOUBLE_EQ(target->x, 105);
    // The vertical speed becomes -20 + 40 * 0.5 = 0 before it is used, so y stays at 100. Moving
    // first would have given 90.
    EXPECT_DOUBLE_EQ(target->y, 100 + (-20 + 20) * 0.5);
    // Spin is in degrees per second on top of the starting angle: 10 + 90 * 0.5.
    EXPECT_DOUBLE_EQ(target->rotation, 55);
    EXPECT_DOUBLE_EQ(c->duration, 0.5);
    // Read before destroy(), since the removal event is compared by id alone.
    const auto id = c->id();
    c->destroy();
    EXPECT_EQ(bus.back(), "remove " + std::to_string(id));
    EXPECT_EQ(target->parent(), nullptr);
}

TEST_F(ChunkTest, FadesFromOneOverItsFadeAndEndsAtZero) {
    auto target = piece(100, 100);
    // The target's own alpha is overwritten, not scaled: after 0.5 of 2 seconds it is 1 - 0.25 =
    // 0.75, where scaling would give 0.375.
    target->alpha = 0.5;
    auto c = Chunk::create({.target = target, .fade = 2});
    for (const double expected : {0.75, 0.5, 0.25}) {
        step(*c, 0.5);
        ASSERT_TRUE(c->alive());
        EXPECT_DOUBLE_EQ(target->alpha, expected);
    }
    // The fourth half second brings the fade to zero, which ends the chunk and takes its target
    // off the stage.
    step(*c, 0.5);
    EXPECT_FALSE(c->alive());
    EXPECT_EQ(target->parent(), nullptr);
}

TEST_F(ChunkTest, LeavesOnceOutsideTheScreenWithRoomForOneAndAHalfWidths) {
    struct Case {
        vec2 start, velocity;
        bool aliveAfterOneSecond;
    };
    // 20 wide, 10 high on a 320 x 200 screen: x from -30 to 350, y from -10 to 210.
    const Case cases[] = {
        {{340, 100}, {10, 0}, true},    // reaches 350, the edge: still inside
        {{340, 100}, {11, 0}, false},   // passes 350
        {{-20, 100}, {-11, 0}, false},  // below -30
        {{100, 205}, {0, 5}, true},    {{100, 205}, {0, 6}, false},
        {{400, 100}, {0, 0}, false},  // created outside: gone in its first moving frame
    };
    for (const auto& k : cases) {
        auto c =
            Chunk::create({.target = piece(k.start.x, k.start.y), .startVelocity = k.velocity});
        step(*c, 1);
        EXPECT_EQ(c->alive(), k.aliveAfterOneSecond) << k.start << " " << k.velocity;
        // Survivors are ended by hand so that their pieces do not pile up on the stage from case
        // to case.
        if (c->alive()) c->destroy();
    }
}

TEST_F(ChunkTest, LifetimeEndsItAndAPausedFrameNeitherMovesNorAgesAPausableChunk) {
    auto falling = piece(100, 50);
    auto c = Chunk::create({.target = falling, .startVelocity = {0, 10}, .lifetime = 1});
    auto keepsFalling = piece(200, 50);
    auto d = Chunk::create({.target = keepsFalling, .startVelocity = {0, 10}, .pausable = false});
    // Both get the same paused step. The first chunk, pausable by default, ignores it; the second
    // falls 10 * 0.5 = 5.
    step(*c, 0.5, true);
    step(*d, 0.5, true);
    EXPECT_DOUBLE_EQ(falling->y, 50);
    EXPECT_DOUBLE_EQ(c->duration, 0);
    EXPECT_DOUBLE_EQ(keepsFalling->y, 55);
    step(*c, 0.5);
    EXPECT_TRUE(c->alive());
    // The age reaches 1 here, so the chunk ends before moving: y stays at 55 from the step before
    // and never gets to 60.
    step(*c, 0.5);
    EXPECT_FALSE(c->alive());  // the step that reaches the lifetime moves nothing
    EXPECT_DOUBLE_EQ(falling->y, 55);
}

// The angle is that of the velocity, in degrees from +x; as y grows downwards, 90 means straight
// down. There is no acceleration, so the direction holds during the step.
TEST_F(ChunkTest, AutoRotateFacesTheMotion) {
    for (const auto& [velocity, rotation] :
         std::vector<std::pair<vec2, double>>{{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}}) {
        auto target = piece(100, 100);
        auto c = Chunk::create({.target = target,
                                .startVelocity = velocity,
                                .rotation = 500,  // ignored
                                .autoRotate = true});
        step(*c, 0.01);
        EXPECT_NEAR(target->rotation, rotation, 1e-9) << velocity;
        c->destroy();
    }
}

// A wrapper that owns the target: the chunk destroys it instead of removing the node.
class Owner : public tessomar::Object {
public:
    int destroyed = 0;

protected:
    // Counts the calls, so a second destruction would show, then lets the base class do its part.
    void onDestroy() override {
        ++destroyed;
        Object::onDestroy();
    }
};

TEST_F(ChunkTest, TheAssociatedObjectIsDestroyedInsteadOfTheBareTarget) {
    auto target = piece(100, 100);
    auto owner = std::make_shared<Owner>();
    auto c = Chunk::create({.target = target, .associatedObject = owner, .lifetime = 0.1});
    // One step of 0.2 overshoots the lifetime of 0.1, so the chunk ends in its first frame.
    step(*c, 0.2);
    EXPECT_FALSE(c->alive());
    EXPECT_EQ(owner->destroyed, 1);
    // This owner does nothing with the shape, so finding it still on the stage shows that the
    // chunk left it alone.
    EXPECT_EQ(target->parent(), &rt.platform().stage());  // the owner's business
}

}  // namespace
