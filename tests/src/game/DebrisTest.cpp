// Debris as the game runs it: the rogue-element tracker drives a chunk from the
// frame event until it fades, and the pause and the purge reach it.
#include <gtest/gtest.h>

#include "ShellEvents.h"
#include "game/RogueTracker.h"
#include "support/TestRuntime.h"
#include "tessomar/Chunk.h"

namespace {

class DebrisTest : public ::testing::Test {
protected:
    pbtest::TestRuntime rt;
    std::shared_ptr<pb::RogueTracker> tracker = pb::RogueTracker::create();
    DebrisTest() { rt.app().groups.create(rt.platform().stage()); }

    std::shared_ptr<platform::RectShape> piece() {
        auto r = platform::RectShape::create(10, 10);
        r->x = 100;
        r->y = 50;
        rt.app().groups[pb::Layer::DeadAnimals].insert(r);
        return r;
    }
};

TEST_F(DebrisTest, ChunkFliesFadesAndLeavesTheTracker) {
    auto target = piece();
    const auto id =
        tessomar::Chunk::create(
            {.target = target, .startVelocity = {0, -60}, .acceleration = {0, 120}, .fade = 1})
            ->id();
    ASSERT_TRUE(tracker->tracks(id));  // the tracker owns it now
    rt.frames(31);                     // the first frame only starts the clock: half a second
    EXPECT_NEAR(target->y, 50 - 60 * 0.5 + 60 * 0.25, 1.5);
    EXPECT_NEAR(target->alpha, 0.5, 0.02);
    rt.fw().bus.send(pb::GamePause{true});
    rt.frames(60);
    EXPECT_NEAR(target->alpha, 0.5, 0.02);  // stands still while paused
    rt.fw().bus.send(pb::GamePause{false});
    rt.frames(31);
    EXPECT_FALSE(tracker->tracks(id));
    EXPECT_EQ(tracker->size(), 0u);
    EXPECT_EQ(target->parent(), nullptr);
}

TEST_F(DebrisTest, PurgeTakesEveryChunkWithItsTarget) {
    auto a = piece(), b = piece();
    tessomar::Chunk::create({.target = a});
    tessomar::Chunk::create({.target = b, .pausable = false});
    rt.frames(3);
    ASSERT_EQ(tracker->size(), 2u);
    rt.fw().bus.send(pb::PurgeRogueElements{});
    EXPECT_EQ(tracker->size(), 0u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);
}

}  // namespace
