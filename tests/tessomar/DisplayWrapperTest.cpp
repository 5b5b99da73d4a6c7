// The wrapper rules: scale never 0, opacity clamped and set once, colours with
// their alpha, anchors by name and vec2, listeners that see the wrapper.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Renderer.h"
#include "support/TestRuntime.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Text.h"

namespace {

using namespace tessomar;

// stage is a reference into rt, so it has to be declared after rt: members are initialised in the
// order of their declaration. gtest builds a new fixture for each test, so no wrapper or listener
// is carried from one test to the next.
struct Wrappers : ::testing::Test {
    pbtest::TestRuntime rt;
    platform::Stage& stage = rt.platform().stage();
};

TEST_F(Wrappers, ScaleIsNeverZeroAndTheGivenVectorStaysAsItWas) {
    auto r = Rectangle::create({.width = 10, .height = 10, .display = {.group = &stage}});
    r->setScale(0);
    // A single number sets both axes, and the zero becomes 0.01 on each.
    EXPECT_EQ(r->scale, vec2(0.01, 0.01));
    const vec2 given{0, 2};
    r->setScale(given);
    // The axes are corrected one by one: x goes from 0 to 0.01 while y keeps its 2. The display
    // object has to get the corrected pair as well, or it would still be scaled to nothing.
    EXPECT_EQ(r->scale, vec2(0.01, 2));
    EXPECT_EQ(given, vec2(0, 2));
    EXPECT_DOUBLE_EQ(r->getDisplayObject().xScale, 0.01);
    EXPECT_DOUBLE_EQ(r->getDisplayObject().yScale, 2);
}

TEST_F(Wrappers, OpacityIsClampedAndShowsAsAskedWithShadows) {
    auto r = Rectangle::create({.width = 10, .height = 10});
    r->setOpacity(1.5);
    EXPECT_DOUBLE_EQ(r->opacity, 1);
    r->setOpacity(-0.2);
    EXPECT_DOUBLE_EQ(r->opacity, 0);

    // A text with a shadow has its own group: the text and its shadow both
    // draw at 0.5, not the text at 0.25.
    auto t = Text::create(
        {.text = "Fox", .shadows = {{.offset = {1, 1}}}, .display = {.group = &stage}});
    t->setOpacity(0.5);
    platform::RecordingRenderer rec;
    platform::drawStage(stage, rec);
    // recordsOf picks the draw records made for one display object. The size checks that follow
    // are ASSERTs because element 0 is read afterwards, which is undefined on an empty list.
    const auto text = rec.recordsOf(&t->getDisplayObject());
    const auto shadow = rec.recordsOf(&t->shadows[0]->getDisplayObject());
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_FLOAT_EQ(text[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(shadow[0].alpha, 0.5f);
}

TEST_F(Wrappers, ColourGetsItsAlphaAndTheFillIsScaledToOne) {
    auto r = Rectangle::create({.width = 10, .height = 10});
    r->setColor({255, 0, 0});
    // A colour given with three parts becomes opaque, its fourth part being 255. The wrapper keeps
    // the range 0 to 255 while the platform fill is divided by 255: {255, 0, 0} arrives there as
    // {1, 0, 0, 1}, and an alpha of 102 as 102 / 255 = 0.4.
    EXPECT_EQ(r->color, (Colour{255, 0, 0, 255}));
    EXPECT_EQ(r->getDisplayObject().fill.colour, (platform::Rgba{1, 0, 0, 1}));
    r->setColor({0, 51, 0, 102});
    EXPECT_FLOAT_EQ(r->getDisplayObject().fill.colour.a, 0.4f);
}

TEST_F(Wrappers, AnchorsByNameOrVector) {
    auto r = Rectangle::create({.width = 20, .height = 10, .display = {.position = {100, 100}}});
    r->setAnchor("br");
    EXPECT_EQ(r->anchor, vec2(1, 1));
    // With anchor x at 1 the right edge lies on the position, so the 20 wide content ends at 100.
    // Anchored at its centre it would end at 110.
    EXPECT_DOUBLE_EQ(r->getDisplayObject().contentBounds().xMax, 100);
    r->setAnchor(vec2(0.25, 0.75));
    EXPECT_EQ(r->anchor, vec2(0.25, 0.75));
    EXPECT_DOUBLE_EQ(r->getDisplayObject().anchorX, 0.25);
    // An unknown name raises SoftError instead of falling back to some default anchor.
    EXPECT_THROW(r->setAnchor("middle"), SoftError);
    // Bounds ignore the anchor: centred on the position, half the size each side.
    const auto b = r->getBounds();
    // If the anchor (0.25, 0.75) counted, the left edge would be 100 - 0.25 * 20 = 95; getBounds
    // gives 100 - 10 = 90.
    EXPECT_EQ(b.min, vec2(90, 95));
    EXPECT_EQ(b.max, vec2(110, 105));
}

TEST_F(Wrappers, HiddenAtCreationButThereToBeShown) {
    auto r = Rectangle::create(
        {.width = 10, .height = 10, .display = {.group = &stage, .visible = false}});
    EXPECT_FALSE(r->isVisible);
    EXPECT_FALSE(r->getDisplayObject().isVisible);
    // A hidden wrapper is put in its group all the same, so show() has only to make it visible.
    EXPECT_EQ(r->getDisplayObject().parent(), &stage);
    r->show();
    EXPECT_TRUE(r->getDisplayObject().isVisible);
}

TEST_F(Wrappers, TouchListenersSeeTheWrapperAndTrueStopsTheTouch) {
    auto below = Rectangle::create(
        {.width = 50, .height = 50, .display = {.group = &stage, .position = {50, 50}}});
    // Made second in the same group, this one lies in front of the larger one, so a touch at their
    // common centre reaches it first.
    auto top = Rectangle::create(
        {.width = 10, .height = 10, .display = {.group = &stage, .position = {50, 50}}});
    int belowHeard = 0;
    EventAttacher* target = nullptr;
    // The comma expression counts the call and then returns false, which lets the touch go on.
    below->addEventListener("touch", [&](DisplayEvent&) { return ++belowHeard, false; });
    const auto id = top->addEventListener("touch", [&](DisplayEvent& e) {
        target = e.target;
        return true;
    });
    rt.platform().input().touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(target, top.get());
    EXPECT_EQ(belowHeard, 0);

    // With this listener gone the same touch falls through to the rectangle below. An id is good
    // for one removal: the second try with it throws.
    top->removeEventListener("touch", id);
    rt.platform().input().touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(belowHeard, 1);
    EXPECT_THROW(top->removeEventListener("touch", id), SoftError);
}

TEST_F(Wrappers, DispatchEventGoesToListenersInOrderUntilOneReturnsTrue) {
    auto r = Rectangle::create({.width = 10, .height = 10});
    DisplayEvent e{.name = "tessomarSprite", .spritePhase = platform::SpritePhase::Ended};
    EXPECT_FALSE(r->dispatchEvent(e));
    std::vector<int> order;
    // push_back returns nothing, so the comma operator supplies the listener's result. The second
    // listener's true ends the dispatch before 3 is pushed and becomes the result of
    // dispatchEvent.
    r->addEventListener("tessomarSprite", [&](DisplayEvent&) { return order.push_back(1), false; });
    r->addEventListener("tessomarSprite", [&](DisplayEvent&) { return order.push_back(2), true; });
    r->addEventListener("tessomarSprite", [&](DisplayEvent&) { return order.push_back(3), true; });
    EXPECT_TRUE(r->dispatchEvent(e));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(e.target, r.get());
}

TEST_F(Wrappers, OnlyTouchTapAndSpriteNoticesComeThroughFromThePlatformObject) {
    auto r = Rectangle::create({.width = 10, .height = 10, .display = {.group = &stage}});
    const std::pair<const char*, bool> cases[] = {{"touch", true},       {"tap", true},
                                                  {"sprite", true},      {"tessomarSprite", true},
                                                  {"enterFrame", false}, {"finalize", false}};
    // A relayed name must reach the listener with the wrapper, not the platform object, as its
    // target. For the last two names the platform dispatch returns false and target stays null.
    for (const auto& [name, relayed] : cases) {
        EventAttacher* target = nullptr;
        const auto id = r->addEventListener(name, [&](DisplayEvent& e) {
            target = e.target;
            return true;
        });
        platform::DisplayEvent fromPlatform{.name = name};
        EXPECT_EQ(r->getDisplayObject().dispatchEvent(fromPlatform), relayed) << name;
        EXPECT_EQ(target, relayed ? r.get() : nullptr) << name;
        // Straight through the wrapper every name is delivered.
        DisplayEvent direct{.name = name};
        EXPECT_TRUE(r->dispatchEvent(direct)) << name;
        r->removeEventListener(name, id);
    }
}

TEST_F(Wrappers, ListenersAfterOneThatDropsTheWrapperStillSeeIt) {
    auto r = Rectangle::create({.width = 10, .height = 10});
    std::weak_ptr<Rectangle> weak = r;
    // Taken beforehand, because r is null once the first listener has run.
    EventAttacher* raw = r.get();
    bool laterSawIt = false;
    // r is captured by reference. A copy of the shared pointer in here would make the wrapper own
    // itself, and weak would not expire.
    r->addEventListener("tessomarSprite", [&](DisplayEvent&) { return r.reset(), false; });
    r->addEventListener("tessomarSprite", [&](DisplayEvent& e) {
        laterSawIt = !weak.expired() && e.target == raw;
        return false;
    });
    DisplayEvent e{.name = "tessomarSprite"};
    // The dispatch has to hold the wrapper until the last listener returns, since the first one
    // gives up the only owner the test has.
    raw->dispatchEvent(e);
    EXPECT_TRUE(laterSawIt);
    EXPECT_TRUE(weak.expired());  // gone once the dispatch is over
}

TEST_F(Wrappers, ADestroyedWrapperTakesALateListenerWithoutReachingIt) {
    auto r = Rectangle::create({.width = 10, .height = 10, .display = {.group = &stage}});
    auto& object = r->getDisplayObject();
    r->destroy();
    bool heard = false;
    // A listener added this late still gets an id, and removing it by that id does not throw.
    const auto id = r->addEventListener("touch", [&](DisplayEvent&) { return heard = true; });
    platform::DisplayEvent touch{.name = "touch"};
    EXPECT_FALSE(object.dispatchEvent(touch));
    EXPECT_FALSE(heard);
    r->removeEventListener("touch", id);
}

TEST_F(Wrappers, ListenersWithoutADisplayObjectLiveOnAHiddenGroup) {
    struct Bare : EventAttacher {};
    auto bare = std::make_shared<Bare>();
    bool heard = false;
    bare->addEventListener("touch", [&](DisplayEvent&) { return heard = true; });
    EXPECT_TRUE(bare->proxyListenersInstalled());
    // With no display object of its own the attacher carries its listeners on an invisible group,
    // and being invisible does not keep a dispatch from reaching them.
    EXPECT_FALSE(bare->proxyHasInternalTarget());
    EXPECT_FALSE(bare->proxyTarget()->isVisible);
    DisplayEvent e{.name = "touch"};
    EXPECT_TRUE(bare->dispatchEvent(e));
    EXPECT_TRUE(heard);
}

}  // namespace
