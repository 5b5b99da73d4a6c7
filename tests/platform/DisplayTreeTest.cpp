// The display tree: placement, coordinates, bounds, hit tests and listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Renderer.h"

namespace {

using namespace platform;

// Compares with a tolerance because a quarter turn worked out with sine and cosine can leave a
// tiny remainder where the exact answer is whole.
void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(DisplayTree, CoordinatesFollowPositionRotationScaleAndParents) {
    auto root = Group::create();
    auto group = Group::create();
    group->x = 100;
    group->y = 50;
    group->rotation = 90;  // clockwise: local +x points down the screen
    root->insert(group);
    auto rect = RectShape::create(20, 10);
    // Local (0, 0) sits at (10, 0) in the group; the quarter turn makes that (0, 10), and the
    // group's position gives (100, 60). Local (1, 0) is first scaled to -2, so it lands at (8, 0),
    // then (0, 8), then (100, 58).
    rect->x = 10;
    rect->xScale = -2;  // mirrored
    group->insert(rect);

    expectPoint(rect->localToContent({0, 0}), 100, 60);
    expectPoint(rect->localToContent({1, 0}), 100, 58);  // mirrored x, then turned
    const auto back = rect->contentToLocal({100, 58});
    ASSERT_TRUE(back);
    expectPoint(*back, 1, 0);

    // Bounds: 40 x 10 after scale, turned on its side.
    const auto b = rect->contentBounds();
    EXPECT_NEAR(b.width(), 10, 1e-9);
    EXPECT_NEAR(b.height(), 40, 1e-9);
    // A zero scale squashes every x onto one line, so there is no way back to local coordinates
    // and the result is empty.
    rect->xScale = 0;
    EXPECT_FALSE(rect->contentToLocal({0, 0}));
}

TEST(DisplayTree, AnchorsPlaceTheBoxAroundThePosition) {
    auto rect = RectShape::create(20, 10);
    rect->x = 50;
    rect->y = 50;
    struct Case {
        double ax, ay, xMin, yMin;
    };
    // The anchor is the fraction of the size lying left of and above the position: with 0.5 the
    // left edge is 50 - 0.5 * 20 = 40 and the top is 50 - 0.5 * 10 = 45.
    for (auto c : {Case{0, 0, 50, 50}, Case{0.5, 0.5, 40, 45}, Case{1, 1, 30, 40}}) {
        rect->anchorX = c.ax;
        rect->anchorY = c.ay;
        const auto b = rect->contentBounds();
        EXPECT_NEAR(b.xMin, c.xMin, 1e-9);
        EXPECT_NEAR(b.yMin, c.yMin, 1e-9);
    }
}

TEST(DisplayTree, InsertionOrderToFrontAndToBack) {
    auto g = Group::create();
    auto a = RectShape::create(1, 1), b = RectShape::create(1, 1), c = RectShape::create(1, 1);
    g->insert(a);
    g->insert(b);
    g->insert(c);
    // Later children are in front, so this moves a to the end: a b c becomes b c a. Sending c to
    // the back then gives c b a.
    g->toFront(a.get());
    EXPECT_EQ(g->child(2), a);
    g->toBack(c.get());
    EXPECT_EQ(g->child(0), c);
    EXPECT_EQ(g->child(1), b);
    // Inserting into another group moves it.
    auto other = Group::create();
    // A node has one parent at most, so this insert also takes b out of g, leaving c and a.
    other->insert(b);
    EXPECT_EQ(g->numChildren(), 2u);
    EXPECT_EQ(b->parent(), other.get());
}

TEST(DisplayTree, RemovingManyChildrenKeepsTheOthersInOrder) {
    auto g = Group::create();
    // Keeps every rectangle alive after it leaves the group, so the test can still ask for its
    // parent and insert it again.
    std::vector<std::shared_ptr<RectShape>> kids;
    for (int i = 0; i < 10; ++i) {
        kids.push_back(RectShape::create(1, 1));
        kids.back()->name = std::to_string(i);
        g->insert(kids.back());
    }
    const auto names = [&] {
        std::string out;
        for (std::size_t i = 0; i < g->numChildren(); ++i) out += g->child(i)->name;
        return out;
    };
    // Oldest first, as a scene's teardown does, and one twice.
    for (int i : {0, 1, 2, 5, 5}) kids[static_cast<std::size_t>(i)]->removeSelf();
    // The second removal of 5 finds it without a parent and must change nothing: ten less 0, 1, 2
    // and 5 leaves six.
    EXPECT_EQ(g->numChildren(), 6u);
    EXPECT_EQ(names(), "346789");
    EXPECT_EQ(kids[0]->parent(), nullptr);
    EXPECT_EQ(kids[3]->parent(), g.get());

    // The list keeps working after removals: moves, inserts and more removals.
    g->toFront(kids[3].get());
    g->toBack(kids[9].get());
    EXPECT_EQ(names(), "946783");
    kids[7]->removeSelf();
    // The index counts the children as they are now: 94683 with 0 put in at index 1 becomes
    // 904683.
    g->insert(1, kids[0]);
    g->remove(kids[5].get());  // not a child any more: nothing happens
    EXPECT_EQ(names(),
              "904"
              "683");
    auto other = Group::create();
    other->insert(kids[6]);
    EXPECT_EQ(names(), "90483");
    EXPECT_EQ(g->children().size(), 5u);
}

TEST(DisplayTree, HitTestTopmostFirstHiddenOnlyWhenHitTestable) {
    auto root = Group::create();
    auto below = RectShape::create(100, 100);
    below->x = below->y = 50;
    auto hidden = RectShape::create(10, 10);
    hidden->x = hidden->y = 50;
    hidden->isVisible = false;
    auto group = Group::create();
    auto top = CircleShape::create(5);
    top->x = top->y = 50;
    group->insert(top);
    root->insert(below);
    root->insert(hidden);
    root->insert(group);

    // The list runs from the front backwards, and a group follows the child that was hit. The
    // hidden square covers this point too but is left out.
    auto hits = hitTest(*root, {50, 50});
    ASSERT_EQ(hits.size(), 3u);  // the circle, its group, the big rectangle
    EXPECT_EQ(hits[0], top);
    EXPECT_EQ(hits[1], group);
    EXPECT_EQ(hits[2], below);

    // The flag alone brings the invisible square into the list, between the group and the big
    // rectangle.
    hidden->isHitTestable = true;
    hits = hitTest(*root, {50, 50});
    EXPECT_EQ(hits.size(), 4u);
    // The circle's box corner is outside the circle.
    hits = hitTest(*root, {54.5, 54.5});
    // The point is 4.5 off the centre each way, about 6.36 away and so beyond the radius of 5, yet
    // inside the hidden square, which reaches 5 each way. With the circle missed, its group drops
    // out as well.
    EXPECT_EQ(hits[0], hidden);
}

TEST(DisplayTree, ContainersClipWhatTheyDrawAndWhatTheyHit) {
    auto root = Group::create();
    auto box = Container::create(20, 20);  // centred on its position
    box->x = box->y = 100;
    root->insert(box);
    // The bar spans x from 0 to 200 but the box only 90 to 110, so (150, 100) lies on the bar and
    // is still no hit.
    auto wide = RectShape::create(200, 10);
    box->insert(wide);
    EXPECT_FALSE(hitTest(*root, {100, 100}).empty());
    EXPECT_TRUE(hitTest(*root, {150, 100}).empty());

    Stage stage;
    stage.insert(root);
    RecordingRenderer rec;
    drawStage(stage, rec);
    // The container draws nothing itself; it wraps its child in a push and a pop, which must pair
    // up or the clip would reach later nodes.
    ASSERT_EQ(rec.records().size(), 3u);
    EXPECT_EQ(rec.records()[0].type, RecordingRenderer::Record::Type::PushClip);
    EXPECT_NEAR(rec.records()[0].bounds.xMin, 90, 1e-9);
    EXPECT_EQ(rec.records()[1].node, wide.get());
    EXPECT_EQ(rec.records()[2].type, RecordingRenderer::Record::Type::PopClip);
}

TEST(DisplayTree, DrawingSkipsHiddenAndMultipliesAlphaThroughGroups) {
    Stage stage;
    auto g = Group::create();
    g->alpha = 0.5;
    auto shown = RectShape::create(10, 10);
    shown->alpha = 0.5;
    auto hidden = RectShape::create(10, 10);
    hidden->isVisible = false;
    // Being hit-testable lets a hidden node take touches but must not get it drawn.
    hidden->isHitTestable = true;
    g->insert(shown);
    g->insert(hidden);
    stage.insert(g);
    RecordingRenderer rec;
    drawStage(stage, rec);
    // One record, since the group makes none of its own; its alpha reaches the child as 0.5 * 0.5
    // = 0.25.
    ASSERT_EQ(rec.records().size(), 1u);
    EXPECT_FLOAT_EQ(rec.records()[0].alpha, 0.25f);
}

TEST(DisplayTree, ListenersRunInOrderUntilOneKeepsTheEvent) {
    auto rect = RectShape::create(10, 10);
    std::vector<int> calls;
    // The comma expression notes the call and then yields the listener's answer: false passes the
    // event on, true keeps it.
    rect->addEventListener("touch", [&](DisplayEvent&) { return calls.push_back(1), false; });
    const auto second =
        rect->addEventListener("touch", [&](DisplayEvent&) { return calls.push_back(2), true; });
    rect->addEventListener("touch", [&](DisplayEvent&) { return calls.push_back(3), false; });
    rect->addEventListener("other", [&](DisplayEvent&) { return calls.push_back(9), true; });
    DisplayEvent e{.name = "touch"};
    // The second listener keeps the event, so the third never runs, and the one for "other" is not
    // asked at all.
    EXPECT_TRUE(rect->dispatchEvent(e));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(e.target, rect.get());

    EXPECT_TRUE(rect->removeEventListener("touch", second));
    // A token works once; removing the same listener again reports false.
    EXPECT_FALSE(rect->removeEventListener("touch", second));
    calls.clear();
    // With the second listener gone nobody keeps the event, so the third is reached and the
    // dispatch returns false.
    EXPECT_FALSE(rect->dispatchEvent(e));
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

// Only an upright opaque rectangle drawn first at full opacity spares the
// renderer the clearing and filling under it.
TEST(DisplayTree, OpaqueBackdropIsTheFirstUprightOpaqueRectangle) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each one alters
        // the finished scene just before it is examined.
        void (*change)(Stage&, RectShape&);
        bool covers;
    };
    const Case cases[] = {
        {"a plain backdrop", [](Stage&, RectShape&) {}, true},
        {"after an empty group", [](Stage& s, RectShape&) { s.insert(0, Group::create()); }, true},
        {"after a hidden node",
         [](Stage& s, RectShape&) {
             auto hidden = RectShape::create(5, 5);
             hidden->isVisible = false;
             s.insert(0, hidden);
         },
         true},
        {"half transparent", [](Stage&, RectShape& r) { r.alpha = 0.5; }, false},
        {"in a faded group", [](Stage& s, RectShape&) { s.child(0)->alpha = 0.9; }, false},
        {"transparent colour", [](Stage&, RectShape& r) { r.fill.colour.a = 0.8f; }, false},
        {"gradient to transparent",
         [](Stage&, RectShape& r) {
             // One end of the gradient has alpha 0, so the rectangle lets through what is behind
             // it even though its node alpha is 1.
             r.fill.gradient = Gradient{{1, 1, 1, 1}, {1, 1, 1, 0}};
         },
         false},
        {"turned", [](Stage&, RectShape& r) { r.rotation = 10; }, false},
        {"rounded", [](Stage&, RectShape& r) { r.cornerRadius = 4; }, false},
        {"under a line drawn first",
         [](Stage& s, RectShape&) {
             // The line goes in at index 0 and is drawn before the sky, so treating the sky as the
             // first thing drawn would lose it.
             auto line = LineShape::create({{0, 0}, {10, 10}});
             s.insert(0, line);
         },
         false},
    };
    for (const auto& c : cases) {
        Stage stage;
        auto layer = Group::create();
        layer->x = 10;
        stage.insert(layer);
        auto sky = RectShape::create(340, 220);
        sky->anchorX = sky->anchorY = 0;
        // With the layer at x = 10 the left edge is 10 - 20 = -10 and the right edge -10 + 340 =
        // 330; downwards it runs from -10 to -10 + 220 = 210.
        sky->x = -20;
        sky->y = -10;
        layer->insert(sky);
        stage.insert(RectShape::create(5, 5));  // drawn over it
        c.change(stage, *sky);
        const Bounds b = opaqueBackdrop(stage);
        EXPECT_EQ(!b.empty, c.covers) << c.what;
        // A case without a backdrop has no edges to compare, and a backdrop missing by mistake has
        // already failed above.
        if (!c.covers || b.empty) continue;
        EXPECT_DOUBLE_EQ(b.xMin, -10) << c.what;
        EXPECT_DOUBLE_EQ(b.yMin, -10) << c.what;
        EXPECT_DOUBLE_EQ(b.xMax, 330) << c.what;
        EXPECT_DOUBLE_EQ(b.yMax, 210) << c.what;
        RecordingRenderer rec;
        drawStage(stage, rec);
        // drawStage must hand the renderer the same area, not just work it out.
        EXPECT_DOUBLE_EQ(rec.covered().xMax, 330) << c.what;
    }
}

TEST(DisplayTree, LetterboxViewportExposesTheScreenOriginInContentUnits) {
    const auto wide = Viewport::letterbox(1280, 600);  // 3 px a unit, 160 px bars left and right
    EXPECT_DOUBLE_EQ(wide.scale, 3);
    EXPECT_DOUBLE_EQ(wide.screenOriginX(), -160.0 / 3);
    EXPECT_DOUBLE_EQ(wide.screenOriginY(), 0);
    EXPECT_DOUBLE_EQ(wide.actualContentWidth(), 1280.0 / 3);
    expectPoint(wide.toContent(wide.toPixels({-10, 20})), -10, 20);
    // The width limits the scale to 640 / 320 = 2, so the content is 400 px tall and the bars are
    // 200 px each, or 100 units: the origin is -100.
    const auto tall = Viewport::letterbox(640, 800);
    EXPECT_DOUBLE_EQ(tall.screenOriginY(), -(800 - 400) / 2.0 / 2);
}

TEST(DisplayTree, GradientRunsInEachDirection) {
    Paint p;
    // The first colour is red and belongs to the side the gradient starts from, so red is 1 there
    // and 0 at the far side.
    p.gradient = Gradient{{1, 0, 0, 1}, {0, 0, 1, 1}, GradientDirection::Down};
    struct Case {
        GradientDirection dir;
        double u, v;
        float red;
    };
    // u and v are fractions across and down the box. At v = 0 a downward gradient is just
    // starting, red 1, while an upward one is ending, red 0.
    for (auto c :
         {Case{GradientDirection::Down, 0.5, 0, 1}, Case{GradientDirection::Down, 0.5, 1, 0},
          Case{GradientDirection::Up, 0.5, 0, 0}, Case{GradientDirection::Right, 0, 0.5, 1},
          Case{GradientDirection::Left, 0, 0.5, 0}}) {
        p.gradient->direction = c.dir;
        EXPECT_FLOAT_EQ(p.at(c.u, c.v).r, c.red);
    }
    EXPECT_EQ(gradientDirectionByName("left"), GradientDirection::Left);
    EXPECT_FALSE(gradientDirectionByName("sideways"));
}

}  // namespace
