// The windows that explain a locked mode or challenge tile.
#include <gtest/gtest.h>

#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "src/hud/ToolkitFixture.h"
#include "tessomar/Text.h"
#include "tutorials/UnlockChallengeTutorial.h"
#include "tutorials/UnlockTutorial.h"

namespace {

class UnlockWindowsTest : public pbtest::ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        unlocks_ = rt.fw().bus.on<pb::UnlockChallenges>(
            [this](const pb::UnlockChallenges&) { ++unlocks; });
    }
    void TearDown() override {
        unlocks_.reset();
        ToolkitFixture::TearDown();
    }
    void pressOk(pb::SmallButton& ok) {
        const auto at = ok.displayGroup().localToContent({0, 0});
        tap(at.x, at.y);
        seconds(0.3);  // the press plays before the action
    }

    int unlocks = 0;
    platform::Token unlocks_;
};

// The dim area around the window: far from the panel.
constexpr double kOverlayX = 8, kOverlayY = 8;

TEST_F(UnlockWindowsTest, TheOverlayClosesTheChallengeWindowOnlyOnceItIsIdle) {
    auto window = pb::UnlockChallengeTutorial::create({.neededMedals = 1, .autoDestroy = true});
    EXPECT_NE(window->count().lines().at(0)->shownText().find("1 x"), std::string::npos);
    seconds(0.2);
    ASSERT_EQ(window->phase(), pb::Window::Phase::Showing);
    tap(kOverlayX, kOverlayY);
    EXPECT_EQ(unlocks, 0);
    EXPECT_NE(window->phase(), pb::Window::Phase::Hiding);
    seconds(0.6);
    ASSERT_EQ(window->phase(), pb::Window::Phase::Idle);
    tap(kOverlayX, kOverlayY);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(window->phase(), pb::Window::Phase::Hiding);
    seconds(0.6);
    EXPECT_FALSE(window->alive());  // it destroys itself once out
}

// OK acts once; a second hide during the slide-out (the tile's back key)
// sends "unlockChallenges" again and changes nothing else.
TEST_F(UnlockWindowsTest, TheChallengeWindowUnlocksTheTilesAsItStartsToHide) {
    auto window = pb::UnlockChallengeTutorial::create({.neededMedals = 12, .autoDestroy = true});
    EXPECT_NE(window->count().lines().at(0)->shownText().find("12 x"), std::string::npos);
    seconds(0.8);
    pressOk(window->okButton());
    EXPECT_EQ(unlocks, 1);
    ASSERT_TRUE(window->alive());
    EXPECT_EQ(window->phase(), pb::Window::Phase::Hiding);
    window->hideWindow();
    EXPECT_EQ(unlocks, 2);
    const auto at = window->okButton().displayGroup().localToContent({0, 0});
    tap(at.x, at.y);  // OK again: once-only
    seconds(0.8);
    EXPECT_EQ(unlocks, 2);
    EXPECT_FALSE(window->alive());
}

TEST_F(UnlockWindowsTest, TheModeWindowGoesOutOnceThroughOkOrItsAction) {
    for (const bool byAction : {false, true}) {
        SCOPED_TRACE(byAction ? "action" : "OK");
        int out = 0;
        auto window = pb::UnlockTutorial::create({.title = "Arcade",
                                                  .requirement = "Hard",
                                                  .locked = "Nightmare",
                                                  .onWindowOut = [&out] { ++out; }});
        seconds(0.8);
        if (byAction)
            window->actionPerformed();
        else
            pressOk(window->okButton());
        window->actionPerformed();  // a second close does nothing more
        seconds(0.6);
        EXPECT_EQ(out, 1);
        EXPECT_EQ(unlocks, 0);
        window->destroy();
    }
}

}  // namespace
