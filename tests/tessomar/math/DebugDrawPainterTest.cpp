/*
 * Checks that debug marks become display objects on the stage: a group named debugDraw is kept as
 * the top child and holds one shape for each mark, brought up to date when a frame runs.
 */
#include <gtest/gtest.h>

#include "platform/Display.h"
#include "support/TestRuntime.h"
#include "tessomar/math/aabb.h"
#include "tessomar/math/circle.h"

namespace {

TEST(DebugDrawPainter, MarksLieAboveTheLayersAndFollowTheirShapes) {
    pbtest::TestRuntime rt;
    // The list of marks is shared, so leftovers from other tests would change the counts below.
    tessomar::DebugDraw::current().clear();
    auto& stage = rt.platform().stage();
    tessomar::aabb box(tessomar::vec2(10, 20), tessomar::vec2(30, 60));
    tessomar::circle ring(tessomar::vec2(100, 100), 8);
    box.draw({});
    ring.draw({});
    stage.insert(platform::Group::create());  // a layer made after the marks
    rt.frames(1);
    auto* top = stage.child(stage.numChildren() - 1).get();
    ASSERT_EQ(top->name, "debugDraw");
    auto* group = static_cast<platform::Group*>(top);
    ASSERT_EQ(group->numChildren(), 2u);
    auto* outline = dynamic_cast<platform::LineShape*>(group->child(0).get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->points.size(), 5u) << "a closed box";
    auto* circle = dynamic_cast<platform::CircleShape*>(group->child(1).get());
    ASSERT_NE(circle, nullptr);
    EXPECT_DOUBLE_EQ(circle->radius, 8);
    EXPECT_FLOAT_EQ(circle->fill.colour.a, 0) << "outlines are not filled";

    ring.destroy();
    // A destroyed mark loses its shape only when the next frame is painted.
    rt.frames(1);
    EXPECT_EQ(group->numChildren(), 1u);
}

}  // namespace
