/*
 * Checks which touches reach a button when something above it may catch them. The button in the
 * menu layer writes each touch phase it hears into `heard`, and tap() presses and lifts on it
 * within one frame. Each test puts a shield or fader in place, taps, and reads from `heard`
 * whether the touch came through, clearing the list between steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/Fader.h"
#include "hud/TouchPreventer.h"
#include "hud/UiEvents.h"
#include "platform/Input.h"
#include "support/TestRuntime.h"

namespace {

class TouchShieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        button = platform::RectShape::create(40, 40);
        button->x = 100;
        button->y = 100;
        button->addEventListener("touch", [this](platform::DisplayEvent& e) {
            heard.push_back(std::string(platform::nameOf(e.phase)));
            // Returning true marks the touch as handled by the button.
            return true;
        });
        rt.app().groups[pb::Layer::Menu].insert(button);
    }
    void tap() {
        auto& input = rt.platform().input();
        const auto id = input.touchBegan({100, 100});
        input.touchEnded(id, {100, 100});
        rt.frames(1);
    }

    pbtest::TestRuntime rt;
    std::shared_ptr<platform::RectShape> button;
    std::vector<std::string> heard;
};

// A tap with the shield idle comes first, to prove that the button can be heard at all. After the
// release, the blocked tap runs one frame itself and three more follow before the button hears
// again.
TEST_F(TouchShieldTest, ThePreventerKeepsTouchesFromEverythingBelowUntilThreeFramesAfterRelease) {
    auto shield = pb::TouchPreventer::create();
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended"}));
    heard.clear();
    rt.fw().bus.send(pb::PreventTouch{true});
    tap();
    EXPECT_TRUE(heard.empty());
    rt.fw().bus.send(pb::PreventTouch{false});
    tap();
    EXPECT_TRUE(heard.empty()) << "still blocked right after the release";
    rt.frames(3);
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended"}));
    shield->destroy();
}

TEST_F(TouchShieldTest, AFaderCatchesTouchesOnlyWhenAskedAndWhileItShows) {
    std::vector<std::string> faderHeard;
    // The callback holds `faderHeard` by reference, so the list is declared first and outlives the
    // fader.
    auto fader =
        pb::Fader::create({.faded = true, .onFaderTouch = [&](const platform::DisplayEvent& e) {
                               faderHeard.push_back(std::string(platform::nameOf(e.phase)));
                           }});
    tap();
    EXPECT_EQ(faderHeard, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(heard.empty());
    fader->destroy();

    auto clear = pb::Fader::create({.faded = false, .preventTouch = true});
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended"}))
        << "a clear fader lets touches through";
    heard.clear();
    // A duration of 0 dims at once, and the two frames let the fader take on its new state before
    // the tap.
    clear->fadeOut({.to = 0.5, .duration = 0});
    rt.frames(2);
    tap();
    EXPECT_TRUE(heard.empty()) << "a dimming fader with preventTouch keeps them";
    clear->destroy();
}

}  // namespace
