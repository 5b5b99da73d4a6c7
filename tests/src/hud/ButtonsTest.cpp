// Small and wide buttons and the button-group protocol.
#include <memory>

#include "config/Hud.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "src/hud/ToolkitFixture.h"
#include "support/Ink.h"

namespace {

using pb::Button;
using pb::SmallButton;

class ButtonsTest : public pbtest::ToolkitFixture {
protected:
    // Sets position and action itself, so values passed for these two are overwritten. Buttons
    // made here sit at (100, 100), and their actions add to one counter.
    std::shared_ptr<SmallButton> small(SmallButton::Options o) {
        o.position = {100, 100};
        o.actionPerformed = [this] { ++actions; };
        return SmallButton::create(o);
    }
    // The wide counterpart, placed at (160, 150) so that a tap on one kind misses the other.
    std::shared_ptr<Button> wide(Button::Options o) {
        o.group = &rt.app().groups[pb::Layer::Menu];
        o.position = {160, 150};
        o.actionPerformed = [this](Button&) { ++wideActions; };
        return Button::create(o);
    }
    int disables() const { return disableEvents; }
    // The base SetUp creates the runtime state first; then the subscription counts each
    // DisableButtons event on the bus, whoever sends it.
    void SetUp() override {
        ToolkitFixture::SetUp();
        disableSub = rt.fw().bus.on<pb::DisableButtons>(
            [this](const pb::DisableButtons&) { ++disableEvents; });
    }

    int actions = 0, wideActions = 0, disableEvents = 0;
    tessomar::Subscription disableSub;
};

TEST_F(ButtonsTest, ATapPlaysThePressAndCallsTheActionAfterAFifteenthOfASecond) {
    auto button = small({.text = "OK"});
    tap(100, 100);
    EXPECT_EQ(plays("button_tap"), 1);
    EXPECT_LT(button->displayGroup().xScale, 1) << "the press has begun";
    EXPECT_EQ(actions, 0);
    // At 60 frames a second the action falls between 0.1 s, after these six frames, and about 0.17
    // s, after four more.
    rt.frames(6);
    EXPECT_EQ(actions, 0);
    rt.frames(4);
    EXPECT_EQ(actions, 1);
    EXPECT_DOUBLE_EQ(button->displayGroup().xScale, 1);
    EXPECT_TRUE(button->enabled()) << "a small button stays enabled after its action";
    tap(100, 100);
    seconds(0.3);
    EXPECT_EQ(actions, 2);
    button->destroy();
}

TEST_F(ButtonsTest, TwoTapsDuringOnePressGiveOneSoundOneEventAndOneActionAfterTheSecond) {
    const auto group = rt.fw().utils.getUuid();
    // The button disables a group it does not belong to, so it stays enabled itself and can take
    // the second tap.
    auto button = small({.groupId = rt.fw().utils.getUuid(), .disableOtherButtonsOnClick = group});
    tap(100, 100);
    rt.frames(5);
    tap(100, 100);  // 0.1 s after the first
    EXPECT_EQ(plays("button_tap"), 1);
    EXPECT_EQ(disables(), 1);
    // At least 5 + 8 = 13 frames since the first tap, past the 10 within which a lone tap acts:
    // the second tap restarted the wait instead of being dropped.
    rt.frames(8);
    EXPECT_EQ(actions, 0) << "the second tap moved the action on";
    rt.frames(2);
    EXPECT_EQ(actions, 1);
    seconds(0.5);
    EXPECT_EQ(actions, 1);
    button->destroy();
}

TEST_F(ButtonsTest, AButtonThatSwitchesOffItsOwnGroupStillActsAndWaitsForEnable) {
    const auto group = rt.fw().utils.getUuid();
    auto button = small({.groupId = group, .disableOtherButtonsOnClick = group});
    auto sibling = SmallButton::create({.position = {200, 100}, .groupId = group});
    auto other = SmallButton::create({.position = {250, 100}});
    tap(100, 100);
    // Being switched off blocks further taps but not the action already pending, which still runs
    // within 0.2 s.
    EXPECT_FALSE(button->enabled());
    EXPECT_FALSE(sibling->enabled());
    EXPECT_TRUE(other->enabled()) << "a button without a group is not in this one";
    seconds(0.2);
    EXPECT_EQ(actions, 1);
    tap(100, 100);
    seconds(0.2);
    EXPECT_EQ(actions, 1);
    rt.fw().bus.send(pb::EnableButtons{group});
    EXPECT_TRUE(sibling->enabled());
    // Events without a group id reach the buttons without one.
    rt.fw().bus.send(pb::DisableButtons{});
    EXPECT_FALSE(other->enabled());
    EXPECT_TRUE(sibling->enabled());
    // EnableButtons switched the button on again, and the event without a group id left it alone,
    // so this tap counts.
    tap(100, 100);
    seconds(0.2);
    EXPECT_EQ(actions, 2);
    for (auto& b : {button, sibling, other}) b->destroy();
}

// The two ends of a touch decide: it must begin and lift on the button, while moves between them
// do not cancel it.
TEST_F(ButtonsTest, OnlyATouchThatBeganOnTheButtonPressesIt) {
    auto button = small({});
    // Began elsewhere, ended on the button.
    auto id = input().touchBegan({20, 20});
    rt.frames(1);
    input().touchEnded(id, {100, 100});
    seconds(0.3);
    EXPECT_EQ(actions, 0);
    // Began on it, wandered off and back.
    id = input().touchBegan({100, 100});
    rt.frames(1);
    input().touchMoved(id, {10, 10});
    rt.frames(1);
    input().touchEnded(id, {105, 95});
    seconds(0.3);
    EXPECT_EQ(actions, 1);
    button->destroy();
}

// queueTouch lets the test choose the id, here 77 throughout. If a button kept the id after a
// touch that ended off it, the second round, which begins at (300, 10) and ends on the button,
// would pass for a complete press.
TEST_F(ButtonsTest, ATouchThatEndedElsewhereIsForgottenEvenIfItsIdComesBack) {
    auto button = small({});
    auto widebutton = wide({});
    // Both buttons see a touch begin and lose it when it ends off them.
    for (auto [x, y] : {std::pair{100.0, 100.0}, std::pair{160.0, 150.0}}) {
        input().queueTouch(platform::TouchPhase::Began, {x, y}, 77);
        rt.frames(1);
        input().queueTouch(platform::TouchPhase::Ended, {300, 10}, 77);
        rt.frames(1);
    }
    // The same id again, as a mouse that reused it would bring: it merely ends there.
    for (auto [x, y] : {std::pair{100.0, 100.0}, std::pair{160.0, 150.0}}) {
        input().queueTouch(platform::TouchPhase::Began, {300, 10}, 77);
        rt.frames(1);
        input().queueTouch(platform::TouchPhase::Ended, {x, y}, 77);
        rt.frames(1);
    }
    seconds(0.3);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(wideActions, 0);
    button->destroy();
    widebutton->destroy();
}

TEST_F(ButtonsTest, OnceActsOnTheFirstTapOnlyButSelectStillActs) {
    auto button = small({.once = true});
    tap(100, 100);
    seconds(0.3);
    tap(100, 100);
    seconds(0.3);
    EXPECT_EQ(actions, 1);
    // select() acts directly, without a frame in between and although the one tap is spent.
    button->select();
    EXPECT_EQ(actions, 2);
    button->destroy();
}

TEST_F(ButtonsTest, AHiddenButtonIgnoresTouchesFromTheStartOfItsFade) {
    auto button = small({});
    // visible() turns false at once while alpha falls over the following frames, so the tap is
    // refused while the button can still be seen.
    button->hide();
    EXPECT_FALSE(button->visible());
    EXPECT_GT(button->displayGroup().alpha, 0.9) << "still fading";
    tap(100, 100);
    seconds(0.3);
    EXPECT_EQ(actions, 0);
    EXPECT_DOUBLE_EQ(button->displayGroup().alpha, 0);
    button->show();
    seconds(0.3);
    tap(100, 100);
    seconds(0.3);
    EXPECT_EQ(actions, 1);
    button->destroy();
}

TEST_F(ButtonsTest, AShakingButtonWobblesEveryFiveSecondsUntilPressedAndAgainOnceShown) {
    auto button = small({.shake = true});
    // plays() counts plays still sounding, not a total: 1 at creation, 0 once the three-second
    // sound has ended, and 1 again for the second wobble.
    EXPECT_EQ(plays("button_shake"), 1) << "created visible, it shakes at once";
    rt.frames(6);
    EXPECT_NE(button->displayGroup().rotation, 0);
    // 6 + 288 = 294 frames, or 4.9 s; the next eight make 302, about 5.03 s, just past the start
    // of the second wobble.
    rt.frames(288);  // 4.9 s: the first play (three seconds) is over
    EXPECT_EQ(plays("button_shake"), 0);
    rt.frames(8);
    EXPECT_EQ(plays("button_shake"), 1) << "the second wobble at 5 s";
    rt.frames(4);
    EXPECT_NE(button->displayGroup().rotation, 0);
    tap(100, 100);  // stopped mid-turn
    EXPECT_DOUBLE_EQ(button->displayGroup().rotation, 0);
    EXPECT_FALSE(button->shaking());
    // Longer than the five-second period, so a repeat that survived the tap would have shown
    // itself.
    seconds(5.5);
    EXPECT_DOUBLE_EQ(button->displayGroup().rotation, 0) << "stopped for good";
    button->hide();
    seconds(0.3);
    button->show();
    EXPECT_FALSE(button->shaking()) << "it waits for the fade-in";
    seconds(0.25);
    EXPECT_TRUE(button->shaking());
    EXPECT_GE(plays("button_shake"), 1);
    button->destroy();

    auto hidden = small({.visible = false, .shake = true});
    EXPECT_DOUBLE_EQ(hidden->displayGroup().alpha, 0);
    EXPECT_FALSE(hidden->shaking());
    hidden->destroy();
}

TEST_F(ButtonsTest, AnActionMayDestroyItsButton) {
    std::shared_ptr<SmallButton> button;
    // The lambda captures the pointer by reference, since it is assigned only when create()
    // returns. The action destroys the button from within its own press, and the shared pointer
    // keeps the object around so that alive() can be asked afterwards.
    button = SmallButton::create({.position = {100, 100}, .actionPerformed = [&] {
                                      ++actions;
                                      button->destroy();
                                  }});
    tap(100, 100);
    seconds(0.3);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(button->alive());
    // The test places nothing else in the Menu layer, so an empty layer proves that the button
    // took its parts along.
    EXPECT_EQ(rt.app().groups[pb::Layer::Menu].numChildren(), 0u);
}

TEST_F(ButtonsTest, AWideButtonSwitchesItselfOffAndPassesItselfToItsAction) {
    Button* pressed = nullptr;
    const auto group = rt.fw().utils.getUuid();
    auto button = Button::create({.group = &rt.app().groups[pb::Layer::Menu],
                                  .position = {160, 150},
                                  .text = "Play",
                                  .groupId = group,
                                  .disableOtherButtonsOnClick = group,
                                  .actionPerformed = [&](Button& b) { pressed = &b; }});
    // One group id serves as both the button's own group and the one it disables, so the press
    // switches it off before the action runs.
    tap(160, 150);
    EXPECT_FALSE(button->enabled());
    EXPECT_TRUE(button->selected()) << "every press inverts the selection";
    EXPECT_EQ(disables(), 1);
    EXPECT_EQ(plays("button_tap"), 1);
    tap(160, 150);
    seconds(0.3);
    EXPECT_EQ(pressed, button.get());
    EXPECT_EQ(plays("button_tap"), 1) << "the second tap found it disabled";
    rt.fw().bus.send(pb::EnableButtons{group});
    EXPECT_TRUE(button->enabled());
    button->destroy();
}

TEST_F(ButtonsTest, AWideButtonFadesInDisabledAndStaysOffWhenItsGroupIsSwitchedOffMeanwhile) {
    auto faded = wide({.fade = true});
    EXPECT_FALSE(faded->enabled());
    EXPECT_DOUBLE_EQ(faded->displayGroup().alpha, 0);
    seconds(0.3);
    EXPECT_TRUE(faded->enabled());
    faded->destroy();

    const auto group = rt.fw().utils.getUuid();
    auto grouped = wide({.fade = true, .groupId = group});
    // The event arrives five frames into the fade. The fade still runs to full alpha, but its end
    // must not enable a button that was switched off meanwhile.
    rt.frames(5);
    rt.fw().bus.send(pb::DisableButtons{group});
    seconds(0.3);
    EXPECT_DOUBLE_EQ(grouped->displayGroup().alpha, 1);
    EXPECT_FALSE(grouped->enabled());
    tap(160, 150);
    seconds(0.3);
    EXPECT_EQ(wideActions, 0);
    grouped->destroy();
}

TEST_F(ButtonsTest, WideButtonLooks) {
    // Medal 2 shows as silver, while 0 in the second button gives no medal at all. The tint of 160
    // belongs to the lock and returns to 255 with unlock().
    auto locked = wide({.locked = true, .unlocked = true, .medal = 2});
    ASSERT_NE(locked->lockIcon(), nullptr);
    EXPECT_EQ(locked->lockIcon()->animation, "lock") << "locked wins over unlocked";
    EXPECT_EQ(locked->background().color.r, 160);
    ASSERT_NE(locked->medal(), nullptr);
    EXPECT_EQ(locked->medal()->animation, "silver");
    EXPECT_EQ(locked->background().animation, "normal");
    EXPECT_EQ(locked->lockIcon()->position, tessomar::vec2(42, -2));
    locked->unlock();
    EXPECT_EQ(locked->lockIcon(), nullptr);
    EXPECT_EQ(locked->background().color.r, 255);
    locked->destroy();

    // The unlocked flag adds an icon without a tint; it is the disabled flag that stops the tap.
    auto info = wide({.disabled = true, .unlocked = true, .medal = 0});
    ASSERT_NE(info->lockIcon(), nullptr);
    EXPECT_EQ(info->lockIcon()->animation, "unlock");
    EXPECT_EQ(info->background().color.r, 255) << "untinted";
    EXPECT_EQ(info->medal(), nullptr);
    tap(160, 150);
    seconds(0.3);
    EXPECT_EQ(wideActions, 0);
    info->destroy();
}

// The device profile is passed when the fixture is constructed, so tests on a phone need a fixture
// of their own.
class PhoneButtonsTest : public pbtest::ToolkitFixture {
protected:
    PhoneButtonsTest() : ToolkitFixture(platform::DeviceProfile::phone()) {}
};

// A label that would run under the lock moves left of it inside the button;
// a short one stays centred; unlocking centres it again.
void expectLockClearOfLabel(platform::Group& menu, bool phone) {
    struct Case {
        const char* text;
        double size;
        bool forceSmall;
    };
    // Three cases with a long label, one of them with forceSmall and one at size 11, and a short
    // label as the control that must not move.
    for (const auto& c : {Case{"Challenges", 14, true}, Case{"Challenges", 14, false},
                          Case{"Nightmare", 11, false}, Case{"Go", 14, false}}) {
        SCOPED_TRACE(std::string(phone ? "phone " : "tablet ") + c.text +
                     (c.forceSmall ? " small" : ""));
        auto button = Button::create({.group = &menu,
                                      .position = {160, 100},
                                      .text = c.text,
                                      .size = c.size,
                                      .forceSmall = c.forceSmall,
                                      .locked = true});
        const auto ink = pbtest::inkOf(button->label());
        const auto lock = button->lockIcon()->image().contentBounds();
        const auto inside = button->background().image().contentBounds();
        EXPECT_FALSE(pbtest::overlap(ink, lock))
            << "letters end at " << ink.xMax << ", the lock starts at " << lock.xMin;
        // Moving left has a limit: the first letter must stay inside the button's left edge.
        EXPECT_GE(ink.xMin, inside.xMin);
        // Wrapped in std::string because comparing a const char* with a literal would compare
        // addresses.
        if (std::string(c.text) == "Go") {
            EXPECT_DOUBLE_EQ(button->label().position.x, 0);
        }
        button->unlock();
        EXPECT_DOUBLE_EQ(button->label().position.x, 0);
        button->destroy();
    }
}

TEST_F(ButtonsTest, ALockedButtonsLabelStandsClearOfItsLock) {
    expectLockClearOfLabel(rt.app().groups[pb::Layer::Menu], false);
}

// The same check on the phone profile, where buttons without forceSmall use the big background and
// larger letters.
TEST_F(PhoneButtonsTest, ALockedButtonsLabelStandsClearOfItsLock) {
    expectLockClearOfLabel(rt.app().groups[pb::Layer::Menu], true);
}

TEST_F(PhoneButtonsTest, TheMenuIconsGrowOnAPhoneUnlessKeptSmall) {
    // Without a phone configuration the big looks could not be expected, so the test stops here at
    // once.
    ASSERT_TRUE(rt.app().config.hud.screen.isPhone);
    auto options = SmallButton::create({.position = {100, 100}, .animation = "options"});
    EXPECT_EQ(options->background().animation, "square_big");
    EXPECT_EQ(options->icon()->animation, "options_big");
    auto kept =
        SmallButton::create({.position = {100, 100}, .animation = "options", .keepSmall = true});
    EXPECT_EQ(kept->background().animation, "square");
    EXPECT_EQ(kept->icon()->animation, "options");
    auto ok = SmallButton::create({.position = {100, 100}, .animation = "ok"});
    EXPECT_EQ(ok->icon()->animation, "ok") << "only the six menu icons have a big look";
    for (auto& b : {options, kept, ok}) b->destroy();

    auto wide =
        Button::create({.group = &rt.app().groups[pb::Layer::Menu], .text = "Go", .isNew = true});
    EXPECT_EQ(wide->background().animation, "big");
    // With no size given the label is 14 in the small look and 1.5 times that, 21, in the big one;
    // the new-icon shifts from (45, -4) to (55, -7) along with it.
    EXPECT_DOUBLE_EQ(wide->label().size(), 21);
    EXPECT_EQ(wide->newIcon()->position, tessomar::vec2(55, -7));
    auto small = Button::create({.group = &rt.app().groups[pb::Layer::Menu],
                                 .text = "Go",
                                 .forceSmall = true,
                                 .isNew = true});
    EXPECT_EQ(small->background().animation, "normal");
    EXPECT_DOUBLE_EQ(small->label().size(), 14);
    EXPECT_EQ(small->newIcon()->position, tessomar::vec2(45, -4));
    wide->destroy();
    small->destroy();
}

}  // namespace
