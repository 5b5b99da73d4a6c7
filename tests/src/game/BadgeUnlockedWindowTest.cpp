// The badge-unlocked window: its timeline, its OK button, and a picture of
// it over a level from the developer fixture (kept when
// POUNCEBERRY_KEEP_SCREENSHOT names a file).
#include <gtest/gtest.h>

#include "config/Badges.h"
#include "fixtures/Fixtures.h"
#include "game/BadgeUnlockedWindow.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "platform/Renderer.h"
#include "src/hud/ToolkitFixture.h"

namespace {

using pb::BadgeUnlockedWindow;

class BadgeUnlockedWindowTest : public pbtest::ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        tessomar::Sprite::loadSheet("badges");
    }
};

TEST_F(BadgeUnlockedWindowTest, TheBadgeDropsInAfterItsNameAndOkComesLast) {
    int out = 0;
    auto window = BadgeUnlockedWindow::create({.id = "fox", .onWindowOut = [&] { ++out; }});
    EXPECT_EQ(*window->badge().animation, "fox");
    EXPECT_FALSE(window->name().getDisplayGroup().isVisible);
    // Sliding in, then the timeline from the moment it is fully in.
    for (int f = 0; f < 120 && window->phase() != pb::Window::Phase::Idle; ++f) rt.frames(1);
    ASSERT_EQ(window->phase(), pb::Window::Phase::Idle);
    rt.frames(2);
    EXPECT_TRUE(window->name().getDisplayGroup().isVisible);
    EXPECT_EQ(window->badge().opacity, 0);
    EXPECT_FALSE(window->requirement().getDisplayGroup().isVisible);
    seconds(0.8);
    EXPECT_GT(window->badge().opacity, 0.2);
    EXPECT_GT(window->badge().scale.x, 1.0);
    EXPECT_TRUE(window->requirement().getDisplayGroup().isVisible);
    EXPECT_FALSE(window->okButton().visible());
    seconds(0.5);
    EXPECT_EQ(window->badge().opacity, 1);
    EXPECT_EQ(window->badge().scale.x, 1);
    EXPECT_EQ(window->newIcon().opacity, 1);
    seconds(0.3);
    EXPECT_TRUE(window->okButton().visible());
    window->okButton().select();
    seconds(1.5);
    EXPECT_EQ(out, 1);
    window->destroy();
}

TEST(BadgeUnlockedWindowPicture, OverALevel) {
    pbtest::TestRuntime rt({.imageScale = 3});
    rt.app().groups.create(rt.platform().stage());
    rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {pbtest::sourceDir()}});
    pbtest::useBuildTreeAssets();
    auto fixture = pb::showFixture("badges", rt.app().groups[pb::Layer::Level]);
    ASSERT_TRUE(fixture);
    rt.frames(60 * 3);
    std::string error;
    auto px = rt.screenshot("badge_unlocked.png", error);
    ASSERT_TRUE(px) << error;
    // The wooden panel lies in the middle, over the meadow.
    const auto& vp = rt.platform().stage().viewport;
    const auto centre = px->at(static_cast<int>(vp.toPixels({160, 100}).x),
                               static_cast<int>(vp.toPixels({160, 100}).y));
    EXPECT_GT(centre.r, centre.b) << "wood, not sky";
    fixture->destroy();
}

}  // namespace
