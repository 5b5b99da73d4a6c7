// The sliding window: its phases and callbacks, hiding once, destroying mid-slide.
#include <memory>
#include <string>
#include <vector>

#include "hud/Fader.h"
#include "hud/Window.h"
#include "src/hud/ToolkitFixture.h"

namespace {

// A window that writes down its hooks and callbacks in order.
class TestWindow : public pb::Window {
public:
    // The new window keeps a pointer to `log` and its callbacks hold it by reference, so the log
    // must outlive the window. The hooks and the callbacks write different words, which lets a
    // test check their order against each other.
    static std::shared_ptr<TestWindow> create(std::vector<std::string>& log, pb::WindowPanel panel,
                                              bool autoDestroy, bool ownOverlayTouch = false) {
        auto self = make<TestWindow>();
        self->log_ = &log;
        self->panel = panel;
        self->fadeOpacity = 0.2;
        Options options{.onWindowIn = [&log] { log.push_back("onWindowIn"); },
                        .onWindowOut = [&log] { log.push_back("onWindowOut"); },
                        .onHide = [&log] { log.push_back("onHide callback"); },
                        .autoDestroy = autoDestroy};
        if (ownOverlayTouch)
            options.onFaderTouch = [&log](const platform::DisplayEvent& e) {
                log.push_back("overlay " + std::string(platform::nameOf(e.phase)));
            };
        // The window is already showing when create() returns, so the log, the panel and the
        // dimming are set before this call.
        self->super(options);
        return self;
    }

protected:
    void onFullyVisible() override { log_->push_back("onFullyVisible"); }
    void onHide() override { log_->push_back("onHide hook"); }
    void onDestroy() override {
        log_->push_back("destroy");
        // The base class does its own part of the destroying, so the override has to pass the call
        // on.
        Window::onDestroy();
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

using Log = std::vector<std::string>;

class WindowTest : public pbtest::ToolkitFixture {};

TEST_F(WindowTest, SlidesInOvershootsSettlesAndSlidesOutWithItsCallbacksInOrder) {
    Log log;
    auto window = TestWindow::create(log, pb::WindowPanel::Large, true);
    EXPECT_EQ(window->phaseName(), "showing");
    EXPECT_EQ(window->group->x, 160 - window->width / 2);
    EXPECT_EQ(window->group->y, 225) << "starts just below the screen";
    EXPECT_EQ(plays("window_appear"), 1);
    // The waits add up in frames: 15 here and 12 more make 27 for the overshoot, and the last 7
    // make 34, by when the window has settled.
    seconds(0.25);
    EXPECT_NEAR(window->fader().opacity(), 0.2, 1e-9) << "dimmed while the panel slides in";
    seconds(0.2);
    EXPECT_EQ(window->phaseName(), "bouncing");
    EXPECT_NEAR(window->group->y, pb::Window::kOvershootY, 1e-9);
    EXPECT_TRUE(log.empty());
    seconds(0.12);
    EXPECT_EQ(window->phaseName(), "idle");
    EXPECT_NEAR(window->group->y, pb::Window::kShownY, 1e-9);
    EXPECT_EQ(log, (Log{"onFullyVisible", "onWindowIn"}));

    // The hook and the callback for hiding run inside hide(), before any frame passes, while
    // onWindowOut waits for the slide to end.
    window->hide();
    EXPECT_EQ(window->phaseName(), "hiding");
    EXPECT_EQ(plays("window_out"), 1);
    EXPECT_EQ(log, (Log{"onFullyVisible", "onWindowIn", "onHide hook", "onHide callback"}));
    // This is 21 frames, short of the 24 that 0.4 s takes. The six that follow make 27 and carry
    // the window past its end.
    seconds(0.35);
    EXPECT_EQ(log.size(), 4u) << "onWindowOut comes 0.4 s after hide";
    seconds(0.1);
    EXPECT_EQ(log, (Log{"onFullyVisible", "onWindowIn", "onHide hook", "onHide callback",
                        "onWindowOut", "destroy"}));
    EXPECT_FALSE(window->alive());
    EXPECT_EQ(rt.app().groups[pb::Layer::Windows].numChildren(), 0u);
}

// The two calls are 6 frames apart, so the second arrives while the window is still sliding out. A
// second play of the sound would show in the count, as the first tone still holds its channel.
TEST_F(WindowTest, ASecondHideDoesNothing) {
    Log log;
    auto window = TestWindow::create(log, pb::WindowPanel::Large, true);
    seconds(0.6);
    window->hide();  // the overlay is touched...
    seconds(0.1);
    window->hide();  // ...and the back key comes
    seconds(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "onWindowOut"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "onHide callback"), 1);
    EXPECT_EQ(plays("window_out"), 1);
}

// The window is hidden 12 frames into its slide-in. The log at the end has neither onFullyVisible
// nor onWindowIn, so a window stopped on its way in does not report itself as shown.
TEST_F(WindowTest, HidingDuringTheSlideInStopsItAndLeavesOnlyOnceDown) {
    Log log;
    auto window = TestWindow::create(log, pb::WindowPanel::Large, true);
    seconds(0.2);
    window->hide();
    seconds(0.35);
    EXPECT_TRUE(window->alive()) << "the slide-in's end is not taken for the end of hiding";
    EXPECT_EQ(std::count(log.begin(), log.end(), "onWindowIn"), 0);
    seconds(0.1);
    EXPECT_EQ(log, (Log{"onHide hook", "onHide callback", "onWindowOut", "destroy"}));
}

// With autoDestroy off, the destroying in this test comes from the test alone. It cuts off a
// slide-in and then a slide-out, and the full second that follows gives a leftover transition or
// timer time to report, which it must not.
TEST_F(WindowTest, DestroyDuringASlideEndsEverything) {
    Log log;
    auto window = TestWindow::create(log, pb::WindowPanel::Large, false);
    seconds(0.2);
    window->destroy();
    seconds(1);
    EXPECT_EQ(log, (Log{"destroy"}));
    EXPECT_EQ(rt.app().groups[pb::Layer::Windows].numChildren(), 0u);

    Log hiding;
    auto second = TestWindow::create(hiding, pb::WindowPanel::Large, false);
    seconds(0.6);
    second->hide();
    seconds(0.1);
    second->destroy();
    seconds(1);
    EXPECT_EQ(std::count(hiding.begin(), hiding.end(), "onWindowOut"), 0);
}

// The same point is tapped twice with different results, so the phase decides and not the place.
// The tap on the panel between them shows that the panel keeps its touches from the dimmed area
// behind it.
TEST_F(WindowTest, ASmallWindowClosesOnTheDimmedAreaOnlyWhileIdleAndNeverFromThePanel) {
    Log log;
    auto window = TestWindow::create(log, pb::WindowPanel::Small, false);
    seconds(0.2);
    tap(5, 5);
    EXPECT_EQ(window->phaseName(), "showing") << "sliding in, a touch there does nothing";
    seconds(0.5);
    tap(160, 100);  // the panel
    EXPECT_EQ(window->phaseName(), "idle");
    tap(5, 5);
    EXPECT_EQ(window->phaseName(), "hiding");
    seconds(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "onWindowOut"), 1);
    EXPECT_TRUE(window->alive()) << "without autoDestroy it waits below the screen";
    // Nothing else removes this window, since it was made without autoDestroy.
    window->destroy();
}

// Giving onFaderTouch takes the place of the closing touch: the same kind of window hides on such
// a touch when none is given. A frame runs after each step so that the phases arrive one by one.
TEST_F(WindowTest, AnOwnOverlayCallbackHearsEveryPhaseAndTheWindowStays) {
    Log log;
    auto window = TestWindow::create(log, pb::WindowPanel::Small, false, true);
    seconds(0.7);
    const auto id = input().touchBegan({5, 5});
    rt.frames(1);
    input().touchMoved(id, {8, 8});
    rt.frames(1);
    input().touchEnded(id, {8, 8});
    rt.frames(1);
    EXPECT_EQ(log, (Log{"onFullyVisible", "onWindowIn", "overlay began", "overlay moved",
                        "overlay ended"}));
    EXPECT_EQ(window->phaseName(), "idle");
    window->destroy();
}

}  // namespace
