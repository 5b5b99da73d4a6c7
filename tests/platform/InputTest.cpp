// Touch routing through the display tree, taps, focus and the back key.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/Platform.h"
#include "support/TestRuntime.h"

namespace {

using namespace platform;

// Shared setup for the routing tests: a stage to fill with named boxes, and a log of who heard
// which phase. rt must stay the first member, since stage and input refer into the platform it
// owns and members are built in this order.
struct Routing : ::testing::Test {
    pbtest::TestRuntime rt{{.withApp = false}};
    Stage& stage = rt.platform().stage();
    Input& input = rt.platform().input();
    std::vector<std::string> heard;

    // Adds a square centred on (x, y) that logs each touch as "name:phase" and then keeps it or
    // passes it on, as keeps says. Later boxes lie in front of earlier ones.
    std::shared_ptr<RectShape> box(double x, double y, double size, const std::string& name,
                                   bool keeps) {
        auto r = RectShape::create(size, size);
        r->x = x;
        r->y = y;
        r->name = name;
        r->addEventListener("touch", [this, name, keeps](DisplayEvent& e) {
            heard.push_back(name + ":" + std::string(platform::nameOf(e.phase)));
            return keeps;
        });
        stage.insert(r);
        return r;
    }
};

TEST_F(Routing, ATrueReturningListenerStopsTheTouch) {
    box(50, 50, 40, "below", false);
    box(50, 50, 20, "middle", true);
    box(50, 50, 10, "top", false);
    auto runtime = input.addRuntimeListener("touch", [&](DisplayEvent&) {
        heard.push_back("runtime");
        return false;
    });
    // All three boxes cover (50, 50). The top one passes the touch on and the middle one keeps it,
    // so neither the lowest box nor the runtime listener hears it.
    const auto id = input.touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "middle:began"}));

    // Where only the lowest box lies, nothing keeps it: the runtime hears it.
    heard.clear();
    // The lowest box spans 30 to 70 and the middle one 40 to 60, so (32, 32) touches the lowest
    // alone.
    input.touchMoved(id, {32, 32});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"below:moved", "runtime"}));
}

TEST_F(Routing, FocusKeepsAMovedTouchWithItsObject) {
    auto slider = box(50, 50, 10, "slider", false);
    box(150, 50, 10, "other", true);
    // This runs after the box's own listener, which must return false or it would stop the event
    // here. It captures a raw pointer because a shared one, stored inside the slider's own
    // listener, would keep the slider alive for good.
    slider->addEventListener("touch", [this, raw = slider.get()](DisplayEvent& e) {
        if (e.phase == platform::TouchPhase::Began) input.setFocus(raw, e.id);
        return true;
    });
    const auto id = input.touchBegan({50, 50});
    input.touchMoved(id, {150, 50});   // over the other box
    input.touchEnded(id, {300, 190});  // off everything
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"slider:began", "slider:moved", "slider:ended"}));
    EXPECT_EQ(input.activeTouches(), 0u);

    // A new touch is not focused.
    heard.clear();
    // Focus was set for the first touch's id, so this one goes to whatever lies under it.
    input.touchBegan({150, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"other:began"}));
}

TEST_F(Routing, AHiddenHitTestableObjectStillReceivesTouches) {
    box(50, 50, 10, "below", true);
    // 400 wide around (160, 100), it spans -40 to 360 across and -100 to 300 down, so it covers
    // the other box and lies in front of it.
    auto shield = box(160, 100, 400, "shield", true);
    shield->isVisible = false;
    input.touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"below:began"}));
    heard.clear();
    shield->isHitTestable = true;
    input.touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"shield:began"}));
}

TEST_F(Routing, AFullyTransparentObjectIsTouchedOnlyWhenHitTestable) {
    box(50, 50, 10, "below", true);
    auto faded = box(160, 100, 400, "faded", true);
    // isVisible stays true here; zero alpha alone takes the object out of touch routing.
    faded->alpha = 0;
    input.touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"below:began"}));
    heard.clear();
    faded->isHitTestable = true;
    input.touchBegan({50, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"faded:began"}));
}

TEST_F(Routing, TapsComeWhenAFingerLiftsNearWhereItWentDown) {
    auto button = box(50, 50, 20, "button", false);
    int taps = 0;
    button->addEventListener("tap", [&](DisplayEvent& e) {
        EXPECT_EQ(e.target, button.get());
        ++taps;
        return true;
    });
    auto id = input.touchBegan({50, 50});
    input.touchEnded(id, {52, 51});
    rt.frames(1);
    EXPECT_EQ(taps, 1);
    id = input.touchBegan({50, 50});
    // Lifting farther away than the slop allows makes no tap, so the count stays at 1.
    input.touchEnded(id, {50 + Input::kTapSlop + 5, 50});  // a swipe
    rt.frames(1);
    EXPECT_EQ(taps, 1);
}

TEST_F(Routing, EveryTouchGetsAFreshId) {
    std::vector<std::uint64_t> ids;
    auto runtime = input.addRuntimeListener("touch", [&](DisplayEvent& e) {
        // Each touch also sends an ended phase with its id, so only the start is noted.
        if (e.phase == platform::TouchPhase::Began) ids.push_back(e.id);
        return false;
    });
    for (int i = 0; i < 3; ++i) input.touchEnded(input.touchBegan({10, 10}), {10, 10});
    rt.frames(1);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
}

TEST_F(Routing, BackKeyGoesNewestFirstAndEachSeesWhetherItWasCaught) {
    std::vector<std::string> order;
    // Builds a listener that acts on the key's release, notes whether someone caught it earlier,
    // and catches it if nobody did.
    auto act = [&](const std::string& who) {
        return [&order, who](KeyEvent& e) {
            if (e.phase != platform::KeyPhase::Up) return false;
            order.push_back(who + (e.caught ? "(caught)" : ""));
            if (e.caught) return false;
            e.caught = true;
            return true;
        };
    };
    auto scene = input.addKeyListener(act("scene"));
    auto window = input.addKeyListener(act("window"));
    input.pressKey(platform::Key::Back);
    rt.frames(1);
    // Unlike a touch, a key kept by one listener still reaches the older ones; they see caught set
    // and can hold back.
    EXPECT_EQ(order, (std::vector<std::string>{"window", "scene(caught)"}));
    EXPECT_TRUE(input.lastKeyHandled());

    // A removed listener hears nothing more.
    order.clear();
    // The handle owns the registration, so resetting it removes the listener.
    window.reset();
    input.pressKey(platform::Key::Back);
    rt.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"scene"}));
}

TEST_F(Routing, ARemovedFocusObjectGetsNothingMore) {
    auto slider = box(50, 50, 10, "slider", false);
    slider->addEventListener("touch", [this, raw = slider.get()](DisplayEvent& e) {
        if (e.phase == platform::TouchPhase::Began) input.setFocus(raw, e.id);
        return true;
    });
    const auto id = input.touchBegan({50, 50});
    rt.frames(1);
    // The local pointer keeps the slider alive, so the silence that follows comes from its leaving
    // the tree, not from its destruction.
    slider->removeSelf();
    input.touchEnded(id, {50, 50});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"slider:began"}));
}

}  // namespace
