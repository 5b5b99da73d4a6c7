// The fader's timing, the vignette, the slider and the new-record stamp.
#include <memory>
#include <vector>

#include "config/Hud.h"
#include "hud/Fader.h"
#include "hud/NewRecord.h"
#include "hud/Slider.h"
#include "hud/Vignette.h"
#include "hud/WoodText.h"
#include "src/hud/ToolkitFixture.h"

namespace {

class ScreenHelpersTest : public pbtest::ToolkitFixture {
protected:
    // Sends the frame event by hand, so a fade advances by exactly the given seconds and not by
    // the platform's clock.
    void frame(double dt) { rt.fw().bus.send(tessomar::EnterFrame{0, dt}); }
};

TEST_F(ScreenHelpersTest, AFadeMovesLinearlyNeverMoreThanATenthASecondAFrame) {
    auto fader = pb::Fader::create();
    int ends = 0;
    fader->fadeOut({.fadeEnd = [&] { ++ends; }});
    double last = 0;
    for (int i = 0; i < 7; ++i) {
        // With 0.25 seconds for the full way, a frame of 1/30 second adds 0.133. Seven frames
        // reach 0.933, and the eighth, after the loop, is cut off at 1.
        frame(1.0 / 30);
        EXPECT_LE(fader->opacity(), 1);
        EXPECT_NEAR(fader->opacity() - last, std::min(1.0 / 30 / 0.25, 1 - last), 1e-9);
        last = fader->opacity();
    }
    frame(1.0 / 30);
    EXPECT_DOUBLE_EQ(fader->opacity(), 1);
    EXPECT_EQ(ends, 0) << "the callback comes on the frame after the target";
    frame(1.0 / 30);
    EXPECT_EQ(ends, 1);

    // Slow frames: three to reach the target, the callback on the fourth.
    fader->fadeIn({.fadeEnd = [&] { ++ends; }});
    // A frame counts for at most 0.1 second, so this one moves 0.1 / 0.25 = 0.4 and not 0.6. The
    // opacity goes 1, 0.6, 0.2, 0.
    frame(0.15);
    EXPECT_NEAR(fader->opacity(), 0.6, 1e-9);
    frame(0.15);
    frame(0.15);
    EXPECT_DOUBLE_EQ(fader->opacity(), 0);
    EXPECT_EQ(ends, 1);
    frame(0.15);
    EXPECT_EQ(ends, 2);

    // A partial darkening, then a clear from there; a replaced fade never calls back.
    fader->fadeOut({.to = 0.2, .fadeEnd = [&] { ends += 100; }});
    frame(0.1);
    fader->fadeIn({.to = 0});
    for (int i = 0; i < 5; ++i) frame(0.1);
    EXPECT_DOUBLE_EQ(fader->opacity(), 0);
    EXPECT_EQ(ends, 2);
    fader->destroy();
}

// The default times are the HUD table's, each fade its own.
TEST_F(ScreenHelpersTest, TheDefaultFadeTimesComeFromTheHudTable) {
    auto& times = rt.app().config.hud.fader;
    times.fadeOutDuration = 0.5;
    times.fadeInDuration = 0.1;
    auto fader = pb::Fader::create();
    fader->fadeOut();
    frame(0.05);
    EXPECT_NEAR(fader->opacity(), 0.1, 1e-9);
    fader->fadeIn();
    frame(0.05);
    // The duration covers the distance from the current opacity, not the full range. Half of the
    // 0.1 second takes away half of the 0.1 reached so far, leaving 0.05; at a full-range speed it
    // would already be 0.
    EXPECT_NEAR(fader->opacity(), 0.1 - 0.1 * 0.5, 1e-9);
    fader->destroy();
}

TEST_F(ScreenHelpersTest, TheVignetteDarkensEachEdgeOverItsWidth) {
    auto vignette = pb::Vignette::create({.width = 30, .outColor = {0, 0, 0, 96}});
    ASSERT_EQ(vignette->bands().size(), 4u);
    // Band 0 is the left edge, 1 the right and 3 the bottom. Fill positions are fractions of a
    // band, so x = 0 is the screen's edge on the left band, but x = 1 is on the right one.
    const auto& left = vignette->bands()[0]->getDisplayObject();
    const auto& bottom = vignette->bands()[3]->getDisplayObject();
    EXPECT_EQ(left.contentBounds().xMax, 30);
    EXPECT_EQ(left.contentBounds().yMax, 200);
    // The content is 200 high, so a band of 30 starts at 170.
    EXPECT_EQ(bottom.contentBounds().yMin, 170);
    EXPECT_NEAR(left.fill.at(0, 0.5).a, 96.0 / 255, 1e-6) << "dark at the edge";
    EXPECT_NEAR(left.fill.at(1, 0.5).a, 0, 1e-6) << "clear inward";
    EXPECT_NEAR(bottom.fill.at(0.5, 1).a, 96.0 / 255, 1e-6);
    EXPECT_NEAR(vignette->bands()[1]->getDisplayObject().fill.at(1, 0.5).a, 96.0 / 255, 1e-6);
    vignette->setOpacity(0.5);
    EXPECT_DOUBLE_EQ(vignette->group().alpha, 0.5);
    vignette->destroy();
    EXPECT_EQ(rt.app().groups[pb::Layer::Vignette].numChildren(), 0u);
}

TEST_F(ScreenHelpersTest, TheSliderRoundsToItsStepsAndTellsEachChangeOnce) {
    std::vector<double> heard;
    auto slider = pb::Slider::create(
        {.position = {100, 100}, .value = 0, .onChange = [&](double v) { heard.push_back(v); }});
    const double start = 100 + pb::Slider::kTrackStart;
    const auto id = input().touchBegan({start + 50, 100});
    rt.frames(1);
    // The callback reports new values only: the first touch gives 0.5, and the small move that
    // follows rounds to the same step and stays silent.
    EXPECT_EQ(heard, (std::vector<double>{0.5}));
    EXPECT_DOUBLE_EQ(slider->knob().position.x, 62.75);
    EXPECT_EQ(plays("badge_detach"), 1);
    EXPECT_EQ(plays("badge_attach"), 1);
    input().touchMoved(id, {start + 60, 100});  // within the step
    rt.frames(1);
    EXPECT_EQ(heard.size(), 1u);
    // The drag is followed by its touch id, so leaving the bar doesn't end it; the value stops at
    // 1 on one side and at 0 on the other.
    input().touchMoved(id, {start + 300, 40});  // far past the end, off the bar
    rt.frames(1);
    input().touchMoved(id, {start - 300, 40});
    rt.frames(1);
    input().touchEnded(id, {start - 300, 40});
    rt.frames(1);
    EXPECT_EQ(heard, (std::vector<double>{0.5, 1, 0}));
    // The attach sound goes with each changed value, here 0.5, 1 and 0, while the detach sound
    // goes with taking hold. The tap below, on the value already set, therefore adds a detach but
    // no attach.
    EXPECT_EQ(plays("badge_attach"), 3);

    tap(start, 100);  // the current value
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(plays("badge_detach"), 2);
    EXPECT_EQ(plays("badge_attach"), 3);
    slider->destroy();

    // Without steps the value follows the finger.
    auto free =
        pb::Slider::create({.position = {100, 100}, .tickSpacing = 0, .onChange = [&](double v) {
                                heard.push_back(v);
                            }});
    tap(start + 45, 100);
    EXPECT_DOUBLE_EQ(heard.back(), 0.4);
    free->destroy();
}

TEST_F(ScreenHelpersTest, TheStampShrinksOntoThePanelThenShowsItsLabel) {
    auto panel = platform::Group::create();
    rt.app().groups[pb::Layer::Windows].insert(panel);
    // The stamp gets a raw pointer to a panel the test owns, so the panel has to outlive it.
    // Destroying the stamp must empty the panel, not remove it.
    auto stamp = pb::NewRecord::create({.group = panel.get()});
    EXPECT_FALSE(stamp->badge().isVisible);
    EXPECT_FALSE(stamp->text().getDisplayGroup().isVisible);
    stamp->play();
    EXPECT_EQ(plays("jingle_new_record"), 1);
    stamp->enterFrame(0.125);
    // Frames are fed by hand. Half way through the quarter second the badge is at scale 1.5 and
    // half opaque; the label waits until the scale has come down to 1.
    EXPECT_DOUBLE_EQ(stamp->badge().scale.x, 1.5);
    EXPECT_DOUBLE_EQ(stamp->badge().opacity, 0.5);
    EXPECT_FALSE(stamp->text().getDisplayGroup().isVisible);
    stamp->enterFrame(0.125);
    EXPECT_DOUBLE_EQ(stamp->badge().scale.x, 1);
    EXPECT_TRUE(stamp->text().getDisplayGroup().isVisible);
    ASSERT_EQ(stamp->text().lines().size(), 1u);
    EXPECT_EQ(stamp->text().lines()[0]->shownText(), "\u00B9New record!\u00B9");
    EXPECT_EQ(plays("jingle_new_record"), 1);
    stamp->destroy();
    EXPECT_EQ(panel->numChildren(), 0u);
}

}  // namespace
