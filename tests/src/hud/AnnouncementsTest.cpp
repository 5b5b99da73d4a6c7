/*
 * Takes the boss intro, the stage-cleared banner and the game-over splash from creation past their
 * end callback, and checks picture, sound and callback count at chosen moments. The first two are
 * advanced by until(), which sends EnterFrame events on the bus; the splash runs on timers that
 * rt.frames() moves. Callbacks add to a counter in the fixture, so a test can run well past the
 * end and still prove that there was a single call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "config/Particles.h"
#include "game/Dovu.h"
#include "game/MusicPlayer.h"
#include "hud/Fader.h"
#include "hud/GameOverAnimation.h"
#include "hud/IncomingAnimation.h"
#include "hud/StageClear.h"
#include "scenes/Loading.h"
#include "sfx/Narrator.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sound.h"
#include "tnt/Tnt.h"

namespace {

using pb::GameOverAnimation;
using pb::IncomingAnimation;
using pb::StageClear;
using tessomar::Sound;

// The two timeline announcements follow frame events sent here one by one,
// in steps of 1/64 s (exact in binary): a manual clock.
constexpr double kStep = 1.0 / 64;

struct Announcements : ::testing::Test {
    pbtest::TestRuntime rt;
    double time = 0;
    int calls = 0;

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        tessomar::Sprite::loadSheet("animals");
        pb::setupSounds();
        tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
        rt.frames(1);
    }
    void TearDown() override {
        Sound::tearDown();
        tessomar::Sprite::tearDown();
    }
    // Takes an absolute time on the fixture's clock, not a duration, and stops at the last whole
    // step at or before it: until(4.9) ends at 313/64 = 4.890625. The 1e-12 keeps rounding in the
    // sum from costing the final step. A time already passed sends nothing.
    void until(double t) {
        while (time + kStep <= t + 1e-12) {
            time += kStep;
            rt.fw().bus.send(tessomar::EnterFrame{time, kStep});
        }
    }
    std::function<void()> counter() {
        return [this] { ++calls; };
    }
};

TEST_F(Announcements, TheBossIntroPlaysItsTimelineAndCallsBackOnceAtTwoSeconds) {
    pb::Narrator::mute();
    pb::MusicPlayer::play("music_arcade_spring");
    ASSERT_TRUE(rt.app().music->currentName().has_value());
    auto intro = IncomingAnimation::create({.animal = "fox", .onAnimationEnd = counter()});
    EXPECT_FALSE(rt.app().music->currentName().has_value()) << "the level's music stops";
    until(0.125);
    EXPECT_TRUE(intro->bush->isVisible);
    EXPECT_NEAR(intro->bush->scale.x, 0.5, 1e-9);
    EXPECT_FALSE(intro->animal->isVisible);
    until(0.25);
    EXPECT_NEAR(intro->fader->opacity(), 0.2, 1e-9) << "dimmed over 0.2 s";
    until(0.75);
    EXPECT_TRUE(intro->animal->isVisible);
    // The formula gives 127.5: the rise from 150 to 90 lasts 0.4 s and, having begun at 0.6 s, is
    // 0.15 s old here.
    EXPECT_NEAR(intro->animal->position.y, 150 - 60 * (0.15 / 0.4), 1e-9)
        << "rising out of the bush";
    EXPECT_FALSE(Sound::isLoaded("narrator_boss"));
    until(1.25);
    EXPECT_DOUBLE_EQ(intro->animal->position.y, 90);
    EXPECT_DOUBLE_EQ(intro->background->rotation, 360);
    EXPECT_DOUBLE_EQ(intro->sign->position.y, 93.5);
    EXPECT_TRUE(Sound::isLoaded("narrator_boss")) << "a muted narrator still announces the boss";
    EXPECT_TRUE(Sound::isLoaded("fox_spawn"));
    EXPECT_TRUE(Sound::isLoaded("boss_incoming"));
    EXPECT_EQ(calls, 0);
    until(2);
    EXPECT_EQ(calls, 1);
    until(4);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(intro->fader->opacity(), 0) << "cleared after the callback";
    EXPECT_TRUE(intro->title->getDisplayGroup().isVisible) << "the last picture stays";
    intro->destroy();
    // Muting is static state and would carry over into later tests.
    pb::Narrator::unmute();
}

TEST_F(Announcements, AnOwnerThatDestroysTheIntroFromItsCallbackStopsIt) {
    std::shared_ptr<IncomingAnimation> intro;
    // The lambda holds intro by reference because it is built before create() returns; it first
    // runs inside until(), when the pointer has been assigned.
    intro = IncomingAnimation::create({.animal = "fox", .onAnimationEnd = [&] {
                                           ++calls;
                                           intro->destroy();
                                       }});
    until(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(intro->alive());
}

TEST_F(Announcements, TheStageClearedBannerWaitsItsDelayCelebratesAndCallsBackOnce) {
    struct Case {
        pb::LevelType levelType;
        const char* jingle;
    };
    using T = pb::LevelType;
    for (const auto& c : {Case{T::Arcade, "jingle_level_end"}, Case{T::Boss, "jingle_boss_end"},
                          Case{T::Bear, "jingle_boss_end"}, Case{T::Machine, "jingle_boss_end"}}) {
        SCOPED_TRACE(std::string(pb::levelTypeName(c.levelType)));
        // Three of the cases share one jingle, so sounds are reset in each round; otherwise
        // isLoaded could still be true from the round before.
        Sound::tearDown();
        pb::setupSounds();
        calls = 0;
        // The clock is not reset between cases, so the moments are relative to this start: the
        // second round begins at 9 + 0.5 = 9.5 s.
        const double start = time;
        auto banner = StageClear::create({.text = "Stage 3 cleared!",
                                          .levelType = c.levelType,
                                          .delay = 5,
                                          .onStageClearEnd = counter()});
        until(start + 4.9);
        EXPECT_FALSE(Sound::isLoaded(c.jingle));
        EXPECT_FALSE(banner->avatar->group().isVisible);
        until(start + 5.05);
        EXPECT_TRUE(Sound::isLoaded(c.jingle)) << "5 s after creation";
        until(start + 5.35);
        EXPECT_NEAR(banner->title->getDisplayGroup().y, 153 - 30 * 0.5, 1)
            << "the title rises, give or take a step";
        until(start + 5.6);
        EXPECT_TRUE(banner->avatar->group().isVisible);
        until(start + 5.75);
        EXPECT_DOUBLE_EQ(banner->avatar->position.y, 75);
        EXPECT_NEAR(banner->avatar->group().yScale, 0.65, 1e-9)
            << "back to its size on the rainbow";
        EXPECT_DOUBLE_EQ(banner->title->getDisplayGroup().y, 123);
        EXPECT_NEAR(banner->fader->opacity(), 0.2, 1e-9);
        EXPECT_EQ(calls, 0);
        until(start + 7.25);
        EXPECT_EQ(calls, 1);
        until(start + 9);
        EXPECT_EQ(calls, 1);

        // The owner hands the banner over as the result window hides.
        StageClear::fadeOut(std::move(banner));
        EXPECT_EQ(banner, nullptr);
        // Counted after the handover, so a later drop can come only from the frames that follow.
        const auto hud = rt.app().groups[pb::Layer::Hud].numChildren();
        until(time + 0.5);
        EXPECT_LT(rt.app().groups[pb::Layer::Hud].numChildren(), hud) << "it went by itself";
    }
}

TEST_F(Announcements, ABannerDestroyedByItsModeEarlyStopsEverything) {
    auto banner =
        StageClear::create({.text = "Cleared", .delay = 1.5, .onStageClearEnd = counter()});
    // Half a second into the celebration. With a delay of 5 the callback had come by 7.25, so here
    // it would be due by 3.75, and running until 6 shows that it was cancelled.
    until(2);
    banner->destroy();
    until(6);
    EXPECT_EQ(calls, 0);
    StageClear::fadeOut(std::move(banner));  // nothing left to fade
}

TEST_F(Announcements, TheGameOverSplashRunsOnPausableTimersAndCallsBackAfterTwoSeconds) {
    auto splash = GameOverAnimation::create({.onAnimationEnd = counter()});
    EXPECT_DOUBLE_EQ(splash->titleGroup().xScale, 2);
    EXPECT_DOUBLE_EQ(splash->titleGroup().alpha, 0);
    rt.frames(20);
    EXPECT_DOUBLE_EQ(splash->titleGroup().xScale, 1);
    EXPECT_DOUBLE_EQ(splash->titleGroup().alpha, 1);
    EXPECT_TRUE(Sound::isLoaded("jingle_game_over"));
    // The game's pause holds it.
    tnt::pauseAllTimers();
    // 180 frames are 3 s at 60 a second, longer than the wait for the callback, so a timer that
    // ignored the pause would have called back.
    rt.frames(180);
    EXPECT_EQ(calls, 0);
    tnt::resumeAllTimers();
    // 20 + 90 unpaused frames make 1.83 s, just short of two seconds; the next 40 bring it to 2.5
    // s.
    rt.frames(90);
    EXPECT_EQ(calls, 0);
    rt.frames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(splash->fader->opacity(), 0.4, 1e-9);
    rt.frames(200);
    EXPECT_EQ(calls, 1);
    splash->destroy();

    auto silent = GameOverAnimation::create();
    rt.frames(150);
    silent->destroy();

    auto early = GameOverAnimation::create({.onAnimationEnd = counter()});
    rt.frames(30);
    // Destroyed at 0.5 s, then run past the two seconds; the count of 1 is left from the first
    // splash.
    early->destroy();
    rt.frames(150);
    EXPECT_EQ(calls, 1) << "a destroyed splash calls nobody";
}

}  // namespace
