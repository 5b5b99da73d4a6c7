// Modal, confirm and message windows, the back key and stacked windows.
#include <memory>
#include <string>
#include <vector>

#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "menus/ModalWindow.h"
#include "src/hud/ToolkitFixture.h"

namespace {

using pb::ConfirmWindow;
using pb::MessageWindow;
using pb::ModalWindow;

// Makes n buttons that write "button i" to the log when run. backAt marks a single button as the
// back action, -1 marks none, and 99 marks every button but the first. The log may be null;
// otherwise it must outlive the buttons, which keep the pointer.
std::vector<ModalWindow::ButtonEntry> entries(int n, std::vector<std::string>* log = nullptr,
                                              int backAt = -1) {
    std::vector<ModalWindow::ButtonEntry> list;
    for (int i = 0; i < n; ++i)
        list.push_back({.button = {.text = "Button " + std::to_string(i),
                                   .actionPerformed =
                                       [log, i](pb::Button&) {
                                           if (log) log->push_back("button " + std::to_string(i));
                                       }},
                        .backAction = i == backAt || (backAt == 99 && i > 0)});
    return list;
}

std::vector<double> buttonYs(ModalWindow& modal) {
    std::vector<double> ys;
    for (const auto& b : modal.buttons()) ys.push_back(b->displayGroup().y);
    return ys;
}

class ModalWindowTest : public pbtest::ToolkitFixture {};

// The first place depends on the number of buttons: three start at 55 and go down in steps of 26
// (55, 81, 107), while a single one sits at 85.
TEST_F(ModalWindowTest, ButtonsStackFromTheFirstPlaceForTheirNumber) {
    auto modal = ModalWindow::create({.overlay = true, .title = "Pause", .buttons = entries(3)});
    EXPECT_EQ(modal->panel().animation, "tablet");
    EXPECT_EQ(buttonYs(*modal), (std::vector<double>{55, 81, 107}));
    EXPECT_EQ(modal->buttons()[0]->displayGroup().x, modal->panel().width / 2);
    const auto p = modal->panelPosition();
    // The screen is 320 by 200, so the panel is centred on (160, 100) and then lowered by 5.
    EXPECT_EQ(p.x, 160 - modal->panel().width / 2);
    EXPECT_EQ(p.y, 100 - modal->panel().height / 2 + 5);
    EXPECT_EQ(modal->overlay().color.a, 128);
    // New buttons replace the old ones and are placed afresh for their own number; an empty list
    // leaves none.
    modal->setButtons(entries(1));
    EXPECT_EQ(buttonYs(*modal), (std::vector<double>{85}));
    modal->setButtons({});
    EXPECT_TRUE(modal->buttons().empty());
    modal->destroy();
    EXPECT_EQ(rt.app().groups[pb::Layer::Windows].numChildren(), 0u);
}

TEST_F(ModalWindowTest, TheOverlayCatchesTouchesAndTheDelayedPanelShowsLater) {
    int below = 0;
    auto under = platform::RectShape::create(320, 200);
    // With its anchors at 0 the shape spans the screen from the top left corner, so the tap at (5,
    // 5) lands on it.
    under->anchorX = under->anchorY = 0;
    under->addEventListener("touch", [&](platform::DisplayEvent&) { return ++below, true; });
    rt.app().groups[pb::Layer::Menu].insert(under);
    auto modal = ModalWindow::create({.delay = 0.5});
    tap(5, 5);
    EXPECT_EQ(below, 0) << "a transparent overlay catches touches at once";
    EXPECT_FALSE(modal->group().isVisible);
    // 0.45 and then 0.55 seconds lie on either side of the delay of 0.5.
    seconds(0.45);
    EXPECT_FALSE(modal->group().isVisible);
    seconds(0.1);
    EXPECT_TRUE(modal->group().isVisible);
    modal->destroy();
    tap(5, 5);
    // One tap counts twice, since the listener hears both its beginning and its end.
    EXPECT_EQ(below, 2);
}

TEST_F(ModalWindowTest, TheBackKeyRunsTheLastMarkedActionAndIsTakenWithoutOne) {
    std::vector<std::string> log;
    // 99 marks buttons 1 and 2, and only the last of them may run.
    auto modal = ModalWindow::create({.buttons = entries(3, &log, 99)});
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"button 2"}));
    EXPECT_TRUE(logged("[Back] ModalWindow.Back: Do back action"));
    EXPECT_TRUE(rt.platform().input().lastKeyHandled());
    // The back key runs the action directly instead of pressing the button. A real press would
    // switch the buttons off.
    for (const auto& b : modal->buttons()) EXPECT_TRUE(b->enabled()) << "no button disabled";

    // None of these buttons is marked. The window must still take the key, or it would pass to
    // whatever handles it next.
    modal->setButtons(entries(2, &log));
    log.clear();
    backKey();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(rt.platform().input().lastKeyHandled()) << "taken all the same";
    modal->destroy();
    backKey();
    EXPECT_FALSE(rt.platform().input().lastKeyHandled());
}

// The confirmation opened last, so it gets the first key, answers "no" and is gone at once. Only
// then does the second key reach the menu beneath.
TEST_F(ModalWindowTest, StackedWindowsAnswerTheBackKeyNewestFirst) {
    std::vector<std::string> log;
    auto menu = ModalWindow::create(
        {.buttons = {{.button = {.text = "Quit",
                                 .actionPerformed = [&](pb::Button&) { log.push_back("quit"); }},
                      .backAction = true}}});
    auto confirm = ConfirmWindow::create({.title = "Erase saved game?",
                                          .onConfirm = [&] { log.push_back("yes"); },
                                          .onClose = [&] { log.push_back("no"); }});
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"no"}));
    // No frame has run since the key, so the window must go within the key's own handling.
    EXPECT_FALSE(confirm->alive());
    EXPECT_TRUE(logged("[Confirm] <No>"));
    backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"no", "quit"}));
    menu->destroy();
}

TEST_F(ModalWindowTest, AConfirmationAnsweredByItsButtonsCallsBackAndGoes) {
    std::vector<std::string> log;
    // A weak hold shows whether the window lives on by itself once the block's pointer is gone,
    // and later whether it is really freed.
    std::weak_ptr<ConfirmWindow> weak;
    {
        auto confirm = ConfirmWindow::create({.title = "Sure?",
                                              .onConfirm = [&] { log.push_back("yes"); },
                                              .onClose = [&] { log.push_back("no"); }});
        weak = confirm;
    }
    EXPECT_TRUE(logged("[Confirm] Yes or no?"));
    auto confirm = weak.lock();
    ASSERT_TRUE(confirm) << "it keeps itself until answered";
    auto& modal = confirm->modal();
    ASSERT_EQ(modal.buttons().size(), 2u);
    EXPECT_EQ(modal.overlay().color.a, 0) << "no dark overlay";
    const auto yes = modal.buttons()[0];
    const auto no = modal.buttons()[1];
    const auto at = yes->displayGroup().localToContent({0, 0});
    tap(at.x, at.y);
    EXPECT_FALSE(no->enabled()) << "one press switches the pair off";
    // The test's own strong pointer has to go first, or the window could never expire below.
    confirm.reset();
    // The answer comes a moment after the press, so frames must run before the log is read.
    seconds(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"yes"}));
    EXPECT_TRUE(logged("[Confirm] <Yes>"));
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(rt.app().groups[pb::Layer::Windows].numChildren(), 0u);
}

TEST_F(ModalWindowTest, AMessageShowsItsLinesFromTheTopAndItsOkHidesIt) {
    int out = 0;
    std::weak_ptr<MessageWindow> weak;
    {
        auto message = MessageWindow::create({.text = "First line\nSecond line",
                                              .onWindowOut = [&] { ++out; },
                                              .autoDestroy = true});
        weak = message;
        EXPECT_EQ(message->text().lines().size(), 2u);
        EXPECT_EQ(message->text().lines()[0]->position, tessomar::vec2(0, 0));
        // Lines are 1.1 times the text size of 12 apart, so the second lies at 13.2.
        EXPECT_NEAR(message->text().lines()[1]->position.y, 1.1 * 12, 1e-9);
    }
    auto message = weak.lock();
    ASSERT_TRUE(message);
    // Lets the window finish sliding in, so that the place of OK read below is its resting one.
    seconds(0.6);
    EXPECT_EQ(message->phaseName(), "idle");
    const auto ok = message->okButton().displayGroup().localToContent({0, 0});
    // Dropped before the tap, so that autoDestroy alone decides when the message is freed.
    message.reset();
    tap(ok.x, ok.y);
    seconds(0.2);
    // 0.2 seconds after the tap the window is still sliding out. Another 0.45 see it out, with
    // onWindowOut called exactly once and the object freed.
    EXPECT_EQ(weak.lock()->phaseName(), "hiding");
    seconds(0.45);
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(weak.expired());
}

// The same toolkit on a phone profile, where the panel has its own picture, place and button
// spacing.
class PhoneModalWindowTest : public pbtest::ToolkitFixture {
protected:
    PhoneModalWindowTest() : ToolkitFixture(platform::DeviceProfile::phone()) {}
};

TEST_F(PhoneModalWindowTest, APhonePanelHugsTheRightEdgeAndKeepsFiveButtonsOnTheScreen) {
    auto modal = ModalWindow::create({.title = "Menu", .buttons = entries(3)});
    EXPECT_EQ(modal->panel().animation, "phone");
    EXPECT_EQ(modal->panelPosition(), tessomar::vec2(320 - modal->panel().width, 0));
    // Phone buttons are 35 apart, against 26 on the tablet panel.
    EXPECT_EQ(buttonYs(*modal), (std::vector<double>{75, 110, 145}));
    EXPECT_EQ(modal->buttons()[0]->displayGroup().x, 90);
    EXPECT_DOUBLE_EQ(modal->title().size(), 23 * 1.5);

    // At the spacing used for three buttons, the fifth would sit at 75 + 4 * 35 = 215, below the
    // screen's 200. The stack has to be fitted between the title and the bottom edge, so the test
    // checks limits and order instead of exact places.
    modal->setButtons(entries(5));
    const auto ys = buttonYs(*modal);
    for (const auto& b : modal->buttons())
        EXPECT_LE(b->displayGroup().contentBounds().yMax, 200) << "inside the screen";
    EXPECT_GT(ys.front(), modal->title().position.y) << "still beneath the title";
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GT(ys[i], ys[i - 1]);
    modal->destroy();
}

TEST_F(PhoneModalWindowTest, AnInvisiblePhonePanelWaitsOffTheRightEdgeForShow) {
    auto modal = ModalWindow::create({.title = "Menu", .visible = false});
    // 320 is the screen's right edge, so the whole panel starts just outside it. show() then
    // brings it to panelPosition(), within 0.3 seconds.
    EXPECT_EQ(modal->group().x, 320);
    modal->show();
    seconds(0.3);
    EXPECT_NEAR(modal->group().x, modal->panelPosition().x, 1e-9);
    modal->destroy();
}

}  // namespace
