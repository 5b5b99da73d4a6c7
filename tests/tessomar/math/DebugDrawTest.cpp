/*
 * Checks the records that debug drawing keeps for points, boxes, turned boxes and circles, without
 * painting anything. Drawing a shape adds a record to the shared list in DebugDraw::current(), and
 * the shape's DebugOutline is the handle that finds it again. Drawing with the same handle updates
 * that record, and destroying the handle or letting it go out of scope removes it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MathTestHelpers.h"
#include "tessomar/math/DebugDraw.h"
#include "tessomar/math/aabb.h"
#include "tessomar/math/circle.h"
#include "tessomar/math/obb.h"

namespace {

using mathtest::near;
using tessomar::aabb;
using tessomar::circle;
using tessomar::DebugColour;
using tessomar::DebugDraw;
using tessomar::DebugOutline;
using tessomar::obb;
using tessomar::OutlineKind;
using tessomar::OutlineRecord;
using tessomar::vec2;

class DebugMarks : public ::testing::Test {
protected:
    // Cleared both before and after each test, because the list outlives the fixture and is used
    // by other tests too.
    void SetUp() override { DebugDraw::current().clear(); }
    void TearDown() override { DebugDraw::current().clear(); }
    const std::vector<OutlineRecord>& records() { return DebugDraw::current().records(); }

    static void expectCorners(const OutlineRecord& r, const std::vector<vec2>& corners) {
        ASSERT_EQ(r.points.size(), corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_TRUE(near(r.points[i], corners[i], 1e-9)) << "corner " << i;
        }
    }
};

TEST_F(DebugMarks, ColoursAreClampedToZeroOne) {
    struct Case {
        DebugColour given, expected;
    };
    // Each component is cut off at 0 and 1, not scaled, so 255 becomes 1 and so would 2.
    const std::vector<Case> cases = {
        {{255, 0, 0}, {1, 0, 0}},
        {{1, 0.5, 0}, {1, 0.5, 0}},
        {{-3, 2, 0.25}, {0, 1, 0.25}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.given.clamped(), c.expected);
}

TEST_F(DebugMarks, VectorSquareIsMadeOnceThenMoved) {
    DebugOutline square;
    vec2(10, 20).draw(square);
    ASSERT_EQ(records().size(), 1u);
    const OutlineRecord* r = square.record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, OutlineKind::Square);
    EXPECT_TRUE(r->filled);
    EXPECT_EQ(r->colour, tessomar::kDebugWhite);
    EXPECT_EQ(r->width, 2);
    // The square is centred on the point: size 2 around (10, 20) reaches 1 to each side.
    expectCorners(*r, {{9, 19}, {11, 19}, {11, 21}, {9, 21}});

    // Moving keeps size and colour; only given options change them.
    vec2(0, 0).draw(square);
    ASSERT_EQ(records().size(), 1u);
    expectCorners(*square.record(), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    vec2(5, 5).draw(square, {.size = 4, .colour = DebugColour{255, 0, 0}});
    EXPECT_EQ(square.record()->colour, (DebugColour{1, 0, 0}));
    expectCorners(*square.record(), {{3, 3}, {7, 3}, {7, 7}, {3, 7}});
    vec2(6, 6).draw(square);
    EXPECT_EQ(square.record()->width, 4);
    EXPECT_EQ(square.record()->colour, (DebugColour{1, 0, 0}));

    square.destroy();
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(square.record(), nullptr);
}

TEST_F(DebugMarks, MarksGoWhenTheirOwnerDoes) {
    {
        const DebugOutline a = vec2(1, 1).draw();
        const DebugOutline b = vec2(2, 2).draw();
        ASSERT_EQ(records().size(), 2u);
        EXPECT_NE(a.owner(), b.owner());
        EXPECT_EQ(records()[0].owner, a.owner());  // drawing order
        EXPECT_EQ(records()[1].owner, b.owner());
    }
    EXPECT_TRUE(records().empty());

    aabb box({0, 0}, {4, 4});
    box.draw();
    {
        // If the copy shared the mark, its end at the close of this block would remove the mark of
        // the original, and the count below would be 0.
        const aabb copy = box;  // a copy has no mark of its own
        EXPECT_FALSE(copy.outline.drawn());
    }
    EXPECT_EQ(records().size(), 1u);
    box = aabb({1, 1}, {2, 2});  // assigning keeps the box's own mark
    EXPECT_EQ(records().size(), 1u);
    EXPECT_TRUE(box.outline.drawn());
    box.destroy();
    EXPECT_TRUE(records().empty());
    box.destroy();  // nothing left to remove

    // A cleared list does not confuse a handle that still thinks it has a mark.
    circle c({0, 0}, 3);
    c.draw();
    DebugDraw::current().clear();
    // The handle's record is gone from the list, so this draw has to make a new one instead of
    // moving the old.
    c.draw();
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(DebugMarks, BoxOutlineKeepsItsFirstSize) {
    aabb box({10, 20}, {30, 25});
    box.draw();
    const OutlineRecord* r = box.outline.record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, OutlineKind::Rectangle);
    EXPECT_FALSE(r->filled);
    EXPECT_EQ(r->strokeWidth, 1);
    EXPECT_EQ(r->colour, tessomar::kDebugMagenta);
    expectCorners(*r, {{10, 20}, {30, 20}, {30, 25}, {10, 25}});

    box.min = {0, 0};
    box.max = {100, 100};
    box.draw({.colour = DebugColour{0, 255, 0}});
    r = box.outline.record();
    EXPECT_EQ(r->colour, (DebugColour{0, 1, 0}));
    // The mark moves to the new min corner but keeps the 20 by 5 it was first drawn with, although
    // the box is now 100 by 100.
    expectCorners(*r, {{0, 0}, {20, 0}, {20, 5}, {0, 5}});
}

TEST_F(DebugMarks, TurnedBoxOutlineFollowsCentreAndRotation) {
    obb box({100, 50}, 20, 10, 90);
    box.draw({.colour = DebugColour{0, 0, 1}});
    const OutlineRecord* r = box.outline.record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->colour, (DebugColour{0, 0, 1}));
    EXPECT_EQ(r->rotation, 90);
    // Turned upright: the top-left corner of the unturned box ends top-right.
    expectCorners(*r, {{105, 40}, {105, 60}, {95, 60}, {95, 40}});

    box.center = {0, 0};
    box.rotation = 0;
    box.draw();
    r = box.outline.record();
    EXPECT_EQ(r->colour, (DebugColour{0, 0, 1}));
    expectCorners(*r, {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}});
    // The corners lie exactly on the edge, so the edge has to count as inside.
    for (const vec2& corner : r->points) EXPECT_TRUE(box.containsPoint(corner));
}

TEST_F(DebugMarks, CircleOutlineTakesTheGivenColourAtOnce) {
    circle c({7, 8}, 3);
    c.draw({.colour = DebugColour{255, 255, 0}});
    const OutlineRecord* r = c.outline.record();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, OutlineKind::Circle);
    EXPECT_EQ(r->colour, (DebugColour{1, 1, 0}));
    EXPECT_EQ(r->radius, 3);
    // A circle's record has its centre as the only point, and the size is in radius.
    EXPECT_EQ(r->points, std::vector<vec2>{vec2(7, 8)});

    c.center = {1, 2};
    // Drawn without options, the mark follows the new centre and keeps the colour it was given
    // before.
    c.draw();
    EXPECT_EQ(c.outline.record()->center, vec2(1, 2));
    EXPECT_EQ(c.outline.record()->colour, (DebugColour{1, 1, 0}));
}

}  // namespace
