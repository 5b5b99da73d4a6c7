// The developer widgets: buttons, the window grid, the window stack and the
// frame-rate meter.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "support/TestRuntime.h"
#include "tessomar/dev/MenuWindow.h"
#include "tessomar/dev/PerformanceWidget.h"
#include "tessomar/dev/WindowManager.h"

namespace {

using namespace tessomar;

// Labels count from "B1". The list behind `pressed` is held by pointer and must outlive the
// buttons; without one, presses go unrecorded.
std::vector<std::shared_ptr<MenuButton>> makeButtons(int n,
                                                     std::vector<std::string>* pressed = nullptr) {
    std::vector<std::shared_ptr<MenuButton>> out;
    for (int i = 0; i < n; ++i)
        out.push_back(MenuButton::create(
            {.text = "B" + std::to_string(i + 1), .actionPerformed = [pressed](MenuButton& b) {
                 if (pressed) pressed->push_back(b.text());
             }}));
    return out;
}

TEST(DevWidgets, SevenButtonsInTwoColumnsMakeFourRows) {
    pbtest::TestRuntime rt;
    MenuWindow::initializeDimensions({320, 200});
    auto window = MenuWindow::create({.buttons = makeButtons(7), .columns = 2, .title = "Debug"});
    // 60 x 15 buttons, padding 5, gap 3.75, title 8.
    EXPECT_DOUBLE_EQ(window->width, 5 + 2 * (5 + 60));
    EXPECT_DOUBLE_EQ(window->height, 2 * 5 + 4 * (3.75 + 15) + 8);
    const auto& b = window->buttons();
    EXPECT_EQ(b[0]->position(), vec2(5, 5 + 3.75 + 8));
    EXPECT_EQ(b[1]->position(), vec2(5 + 65, 5 + 3.75 + 8));
    // The seventh button opens the fourth row: x is back at 5, and y is 16.75 + 3 * 18.75 = 73.
    EXPECT_EQ(b[6]->position(), vec2(5, 5 + 3.75 + 8 + 3 * 18.75));
    // Centred on the screen.
    EXPECT_DOUBLE_EQ(window->getDisplayObject().x, (320 - window->width) / 2);
    window->destroy();
    // A window without buttons is refused.
    EXPECT_THROW(MenuWindow::create({}), SoftError);
}

TEST(DevWidgets, WindowStackShowsOnlyTheTop) {
    pbtest::TestRuntime rt;
    std::vector<int> closed;
    // These pointers keep closed windows in memory, so alive() can still be asked of them.
    std::vector<std::shared_ptr<MenuWindow>> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(MenuWindow::create(
            {.buttons = makeButtons(1), .onClose = [&closed, i] { closed.push_back(i); }}));
        WindowManager::addWindow(windows.back());
    }
    EXPECT_FALSE(windows[1]->getDisplayObject().isVisible);
    EXPECT_EQ(WindowManager::getWindowCount(), 3u);
    WindowManager::removeTopWindow();
    EXPECT_FALSE(windows[2]->alive());
    EXPECT_TRUE(windows[1]->getDisplayObject().isVisible);
    EXPECT_EQ(WindowManager::getTopWindow(), windows[1]);
    WindowManager::removeAllWindows();
    EXPECT_EQ(WindowManager::getWindowCount(), 0u);
    // Closing goes from the top down: 2 by the single removal, then 1 and 0 by removing all.
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 0}));
    WindowManager::removeTopWindow();  // an empty stack stays empty
    EXPECT_EQ(WindowManager::getTopWindow(), nullptr);
}

TEST(DevWidgets, ATouchEndingOnAButtonFiresItOnceAndNothingBelowHearsIt) {
    pbtest::TestRuntime rt;
    std::vector<std::string> pressed;
    auto buttons = makeButtons(1, &pressed);
    auto& input = rt.platform().input();
    int runtimeHeard = 0;
    // Counts every touch that gets past the button. It returns false, so it claims none of them
    // itself.
    auto runtime = input.addRuntimeListener(
        "touch", [&](platform::DisplayEvent&) { return ++runtimeHeard, false; });
    buttons[0]->moveTo({100, 100});
    // Button and touch are both placed by hand: the button covers 60 by 15 from (100, 100), so the
    // start and the move to (115, 106) are both inside it.
    const auto id = input.touchBegan({110, 105});
    input.touchMoved(id, {115, 106});
    rt.frames(1);
    EXPECT_TRUE(pressed.empty());
    input.touchEnded(id, {115, 106});
    rt.frames(1);
    EXPECT_EQ(pressed, (std::vector<std::string>{"B1"}));
    EXPECT_EQ(runtimeHeard, 0);
    // Selection changes the colours and only through setSelected.
    EXPECT_EQ(buttons[0]->background().color, (Colour{180, 180, 180, 255}));
    buttons[0]->setSelected(true);
    EXPECT_EQ(buttons[0]->background().color, (Colour{255, 255, 255, 255}));
    buttons[0]->destroy();
}

// Set when the closure of a button's action is freed; globals, so the action
// can still read them once its closure is gone.
bool gActionFreed = false;
// Starts as true, so an action that never ran would fail the check as well.
bool gFreedWhileRunning = true;
struct ActionWitness {
    ~ActionWitness() { gActionFreed = true; }
};

TEST(DevWidgets, AButtonWhoseActionClosesItsWindowRunsItsActionToTheEnd) {
    pbtest::TestRuntime rt;
    gActionFreed = false;
    gFreedWhileRunning = true;
    auto witness = std::make_shared<ActionWitness>();
    // The action destroys the very button it belongs to, then notes whether its own closure was
    // freed under it.
    auto close = MenuButton::create({.text = "Close", .actionPerformed = [witness](MenuButton&) {
                                         WindowManager::removeTopWindow();
                                         gFreedWhileRunning = gActionFreed;
                                     }});
    // Leaves the closure as the witness's only owner, so the witness dies exactly when the closure
    // does.
    witness.reset();
    WindowManager::addWindow(MenuWindow::create({.buttons = {close}, .x = 0, .y = 0}));
    auto& input = rt.platform().input();
    const vec2 at = close->position() + vec2(10, 5);
    input.touchEnded(input.touchBegan({at.x, at.y}), {at.x, at.y});
    rt.frames(1);
    EXPECT_EQ(WindowManager::getWindowCount(), 0u);
    EXPECT_FALSE(close->alive());
    EXPECT_FALSE(gFreedWhileRunning);
    // Freed by the end of the frame, although the test still holds the button itself: the closure
    // is only kept until the action returns.
    EXPECT_TRUE(gActionFreed);
}

TEST(DevWidgets, DefaultsAreReplacedAsAWhole) {
    pbtest::TestRuntime rt;
    MenuButton::setDefaults({.width = 80, .fontSize = 9});
    // Names the height alone, so the width falls back to the built-in 60 instead of keeping the 80
    // set before.
    MenuButton::setDefaults({.height = 20});
    EXPECT_DOUBLE_EQ(MenuButton::defaults().width, 60);
    EXPECT_DOUBLE_EQ(MenuButton::defaults().height, 20);
    auto b = MenuButton::create({.text = "x"});
    EXPECT_DOUBLE_EQ(b->height, 20);
    // The defaults are static; later tests must find the built-in ones.
    MenuButton::setDefaults({});
    b->destroy();
}

TEST(DevWidgets, MeterShowsSixtyFramesGreenAndEightRed) {
    pbtest::TestRuntime rt;
    auto meter = PerformanceWidget::create({.position = {4, 4}});
    // A little over one second of frames, enough for a full-second count to appear.
    rt.frames(62);
    EXPECT_TRUE(meter->rateText() == "60 fps" || meter->rateText() == "61 fps")
        << meter->rateText();
    EXPECT_EQ(meter->timeText(), "16 ms");
    // A bar is 42 wide at 70 frames a second, so 60 gives 36 and 64 gives 38.4; the tolerance of
    // 2.5 admits both.
    for (int i = 0; i < 3; ++i) {
        // The quarter-second window closes after 15 or 16 frames: 60 or 64.
        EXPECT_NEAR(meter->bar(i).width, 60.0 / 70 * 42, 2.5) << i;
        EXPECT_EQ(meter->bar(i).color, (Colour{0, 255, 0, 255}));
    }
    // Eight frames of an eighth of a second make one second at 8 frames a second, fed in directly
    // without the platform.
    for (int i = 0; i < 8; ++i) meter->enterFrame(0.125);
    EXPECT_EQ(meter->bar(0).color, (Colour{255, 0, 0, 255}));
    EXPECT_EQ(meter->bar(2).color, (Colour{255, 0, 0, 255}));
    EXPECT_EQ(meter->timeText(), "125 ms");
    meter->enterFrame(1.0 / 200);  // capped at 75
    // The cap of 75 gives a width of 45; uncapped, 200 would give 120.
    EXPECT_NEAR(meter->bar(0).width, 75.0 / 70 * 42, 1e-9);
    meter->destroy();
}

}  // namespace
