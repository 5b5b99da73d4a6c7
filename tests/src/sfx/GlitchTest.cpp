/*
 * Runs a glitch effect frame by frame through its whole life: hidden at creation, flashing by
 * itself, frozen while the timers are paused, hidden after a stop, and dead after destroy. The
 * fixture creates the layer groups and loads the generated sheet before a test makes a sprite, and
 * tears the sprite system down afterwards.
 */
#include "sfx/Glitch.h"

#include <gtest/gtest.h>

#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tnt/Tnt.h"

namespace {

struct GlitchFixture : ::testing::Test {
    pbtest::TestRuntime rt;
    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        rt.frames(1);
    }
    void TearDown() override { tessomar::Sprite::tearDown(); }
};

TEST_F(GlitchFixture, FlashesBrieflyOnItsOwnTimersAndStopsHidden) {
    auto glitch =
        pb::Glitch::create({.group = &rt.app().groups[pb::Layer::Hud], .position = {10, 10}});
    EXPECT_FALSE(glitch->visible);
    EXPECT_FALSE(glitch->sprite->isVisible);
    int flips = 0, shownFrames = 0, longestShown = 0;
    bool was = false;
    for (int i = 0; i < 6 * 60; ++i) {
        rt.frames(1);
        EXPECT_EQ(glitch->sprite->isVisible, glitch->visible);
        if (glitch->visible != was) ++flips;
        shownFrames = glitch->visible ? shownFrames + 1 : 0;
        longestShown = std::max(longestShown, shownFrames);
        was = glitch->visible;
    }
    EXPECT_GT(flips, 10);
    // At 60 frames a second 0.3 s is 18 frames, so the bound leaves one frame for rounding.
    EXPECT_LE(longestShown, 19) << "a flash lasts under 0.3 s";

    tnt::pauseAllTimers();
    const bool held = glitch->visible;
    rt.frames(60);
    EXPECT_EQ(glitch->visible, held) << "the game's pause freezes it";
    tnt::resumeAllTimers();

    glitch->stop();
    rt.frames(60);
    EXPECT_FALSE(glitch->sprite->isVisible);
    glitch->start();
    rt.frames(120);
    glitch->destroy();
    EXPECT_FALSE(glitch->sprite->alive());
    rt.frames(60);  // its timer is gone
}

}  // namespace
