// What a finger does across screens: a touch begun on one screen is no tap or
// gesture of the next, a modal window takes every touch beneath it, and a
// press whose action shows nothing leaves its button usable.
#include <gtest/gtest.h>

#include "config/Debug.h"
#include "menus/ConfirmWindow.h"
#include "scenes/Arcade.h"
#include "scenes/Avatar.h"
#include "scenes/Language.h"
#include "scenes/Title.h"
#include "src/scenes/MenuRun.h"

namespace {

using pbtest::MenuRun;

pb::Title* openTitleMenu(MenuRun& run) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    run.seconds(2.2);
    run.tapAt(20, 190);
    run.seconds(1);
    return run.sceneAs<pb::Title>();
}

int countStarting(const MenuRun& run, const std::string& prefix) {
    return static_cast<int>(std::count_if(run.lines.begin(), run.lines.end(),
                                          [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
}

// A finger held on the language screen where the avatar screen has its
// Dovu button, lifted once that screen stands, chooses nothing there.
TEST(TouchesAcrossScreens, AFingerLiftedOnTheNextScreenIsNoTapOfIt) {
    MenuRun run({.languageChosen = false});
    ASSERT_TRUE(run.runTo(pb::SceneId::Language));
    auto* language = run.sceneAs<pb::Language>();
    ASSERT_NE(language, nullptr);
    const platform::Point at{90, 172};
    auto& input = run.rt->platform().input();
    const auto held = input.touchBegan(at);
    run.frames(1);
    const auto flag = language->flag("en")->getDisplayObject().localToContent({0, 0});
    run.tapAt(flag.x, flag.y);
    ASSERT_TRUE(run.runTo(pb::SceneId::Avatar));
    ASSERT_NE(run.sceneAs<pb::Avatar>(), nullptr);
    input.touchEnded(held, at);
    run.seconds(1);
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Avatar);
    EXPECT_EQ(countStarting(run, "[Avatar] "), 0);
    // A fresh tap on the avatar screen chooses.
    run.tapAt(at.x, at.y);
    run.seconds(0.5);
    EXPECT_EQ(countStarting(run, "[Avatar] Dovu chosen"), 1);
}

// Fingers from the arcade menu and from the level's lesson make no gesture in
// the level; a tap once it runs does.
TEST(TouchesAcrossScreens, ATouchBegunBeforeTheLevelMakesNoGestureInIt) {
    // The lesson's OK presses itself as it shows.
    MenuRun run({.records = {{"badges", pbtest::badgesWith({})}},
                 .debug = [](pb::DebugConfig& d) { d.autoPlay = true; }});
    auto* title = openTitleMenu(run);
    ASSERT_NE(title, nullptr);
    run.press(*title->playButton());
    run.press(*title->arcadeButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    run.seconds(1);
    auto* arcade = run.sceneAs<pb::Arcade>();
    ASSERT_NE(arcade, nullptr);
    auto& input = run.rt->platform().input();
    const platform::Point spot{160, 120};
    const auto fromMenu = input.touchBegan(spot);
    run.frames(1);
    run.press(*arcade->row(pb::Difficulty::Easy));
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
    const auto beforeStart = input.touchBegan(spot);
    run.frames(1);
    for (int f = 0; f < 600 && countStarting(run, "[Level] Start") == 0; ++f) run.frames(1);
    ASSERT_EQ(countStarting(run, "[Level] Start"), 1);
    input.touchMoved(fromMenu, {spot.x + 40, spot.y});
    input.touchMoved(beforeStart, {spot.x - 40, spot.y});
    run.frames(1);
    input.touchEnded(fromMenu, {spot.x + 40, spot.y});
    input.touchEnded(beforeStart, {spot.x - 40, spot.y});
    run.seconds(0.5);
    EXPECT_EQ(countStarting(run, "[Mistake] Gesture made no hit"), 0);
    run.tapAt(spot.x, spot.y);
    run.seconds(0.5);
    EXPECT_EQ(countStarting(run, "[Mistake] Gesture made no hit"), 1);
}

// The close button stays under the quit confirmation's overlay: a second tap
// on it neither opens the confirmation again nor closes it.
TEST(TouchesAcrossScreens, TheModalOverlayTakesEveryTouchBeneathIt) {
    MenuRun run;
    auto* title = openTitleMenu(run);
    ASSERT_NE(title, nullptr);
    auto* close = title->smallButton(pb::TitleSmallButton::Close);
    ASSERT_NE(close, nullptr);
    run.press(*close);
    ASSERT_TRUE(title->quitWindow());
    for (int i = 0; i < 3; ++i) run.press(*close);
    EXPECT_EQ(run.count("[Title] Quit application by menu"), 1);
    EXPECT_TRUE(title->quitWindow());
}

// The desktop shows no store rating: each press logs it once and the button
// takes the next press.
TEST(TouchesAcrossScreens, TheRateButtonTakesEveryPress) {
    MenuRun run;
    auto* title = openTitleMenu(run);
    ASSERT_NE(title, nullptr);
    auto* rate = title->smallButton(pb::TitleSmallButton::Rate);
    ASSERT_NE(rate, nullptr);
    for (int i = 0; i < 3; ++i) run.press(*rate);
    EXPECT_EQ(run.count("[Title] Rate game"), 3);
    EXPECT_EQ(run.count("[Platform] Store rating: no store on the desktop, nothing shown"), 3);
    EXPECT_TRUE(rate->enabled());
    run.press(*title->playButton());
    EXPECT_TRUE(title->secondButtonsShown());
}

}  // namespace
