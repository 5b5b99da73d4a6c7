/*
 * Drives the real Game scene with a recording mode in place of a playable one, and checks when a
 * pause is granted, what it freezes and in which order its start and end are announced. The
 * fixture registers the scene with a factory that hands out a TraceMode; that mode and the
 * fixture's bus subscriptions write into one shared trace, so a test reads mode calls and events
 * in the order they happened. A test enters the scene with start(), sends LevelStarted before it
 * expects a pause, then asks over the bus or with the back key. Console lines are compared
 * separately through takeLines().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameEvents.h"
#include "menus/PauseMenu.h"
#include "platform/Particles.h"
#include "scenes/Game.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/ShellEvents.h"
#include "sfx/Narrator.h"
#include "src/hud/ToolkitFixture.h"
#include "tnt/Tnt.h"

namespace {

// A mode that writes down how it is driven.
class TraceMode : public pb::GameMode {
public:
    // Borrowed from the fixture. The factory sets it before handing the mode over, because back()
    // and onDestroy() use it without a null check.
    std::vector<std::string>* trace = nullptr;
    std::vector<pb::Frame> frames;
    bool usesBack = false;
    pb::GameOptions options;

    void enterFrame(const pb::Frame& frame) override { frames.push_back(frame); }
    bool back() override {
        trace->push_back("mode back");
        return usesBack;
    }

protected:
    void onDestroy() override {
        // Written before the base's own teardown, so whatever that teardown announces would come
        // after this line in the trace.
        trace->push_back("mode destroy");
        GameMode::onDestroy();
    }
};

// The real pause menu opens: the toolkit's sheets, sounds and texts stand by.
class GameSceneTest : public pbtest::ToolkitFixture {
protected:
    void TearDown() override {
        // SetUp's mute goes through a static call and isn't tied to this fixture, so it has to be
        // lifted by hand or the next test would inherit it.
        pb::Narrator::unmute();
        ToolkitFixture::TearDown();
    }
    void SetUp() override {
        ToolkitFixture::SetUp();
        pb::Narrator::mute();
        const pb::GameModeFactories modes = {
            {pb::GameModeId::Test, [this](const pb::GameOptions& o) {
                 auto m = std::make_shared<TraceMode>();
                 m->trace = &trace;
                 m->options = o;
                 // The fixture keeps its own share, so a test can read the mode's frames and
                 // options after the scene has made it.
                 mode = m;
                 return m;
             }}};
        // The map is copied into the lambda: the local one ends with SetUp, while the scene is
        // made later, in start().
        rt.app().sceneSwitcher->registerScene<pb::GameOptions>(
            [modes](const pb::GameOptions& o) { return pb::Game::create(o, modes); });
        // An empty scene is enough of a title here; the test that leaves the game just needs
        // somewhere to go.
        rt.app().sceneSwitcher->registerScene<pb::TitleOptions>(
            [](const pb::TitleOptions&) { return std::make_shared<pb::Scene>(); });
        subs.push_back(rt.fw().bus.on<pb::GamePause>([this](const pb::GamePause& e) {
            trace.push_back(std::string("gamePause ") + (e.status ? "true" : "false"));
        }));
        subs.push_back(
            rt.fw().bus.on<tessomar::SpritePause>([this](const tessomar::SpritePause& e) {
                trace.push_back(std::string("spritePause ") + (e.status ? "true" : "false"));
            }));
    }

    // Needs the switch to be finished when it returns: without the fade-in two frames are enough.
    // The cast result is dereferenced unchecked, so the current scene must be the Game by then.
    pb::Game& start(pb::GameOptions options = {.mode = pb::GameModeId::Test}) {
        pb::SceneSwitcher::gotoScene(options, {.fadeIn = false});
        rt.frames(2);
        return *dynamic_cast<pb::Game*>(rt.app().sceneSwitcher->current());
    }
    // With system set, the request stands for the application being suspended or resumed instead
    // of the player asking.
    void ask(bool status, bool system = false) {
        rt.fw().bus.send(tessomar::RequirePause{.status = status, .system = system});
    }

    std::vector<std::string> trace;
    std::shared_ptr<TraceMode> mode;
    // Declared after trace, so the listeners go before the vector they write to.
    std::vector<tessomar::Subscription> subs;
};

TEST_F(GameSceneTest, APauseIsGrantedOnlyWhileALevelRuns) {
    auto& game = start();
    ask(true);
    EXPECT_FALSE(game.paused());
    rt.fw().bus.send(pb::LevelStarted{});
    // Drops what the start printed, so the exact comparison below holds just the lines of the
    // pause.
    rt.takeLines();
    ask(true);
    EXPECT_TRUE(game.paused());
    EXPECT_EQ(rt.takeLines(),
              (std::vector<std::string>{"[Game] Pause game event\ttrue", "[Pause] Open pause menu",
                                        "[Pause] Main"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"gamePause true", "spritePause true"}));
    EXPECT_NE(game.pauseMenu(), nullptr);
    EXPECT_TRUE(rt.platform().particles().frozen());
    rt.frames(1);
    EXPECT_TRUE(mode->frames.back().paused) << "the mode is driven while paused";

    // A level that stops leaves the pause alone; later requests are ignored.
    rt.fw().bus.send(pb::LevelStopped{.status = pb::LevelStatus::Finish});
    ask(false);
    EXPECT_TRUE(game.paused());
}

TEST_F(GameSceneTest, ASystemResumeNeverLiftsAPauseAndFreezesTheParticlesAgain) {
    auto& game = start();
    rt.fw().bus.send(pb::LevelStarted{});
    ask(true, true);  // suspend
    ASSERT_TRUE(game.paused());
    // Undoes the freeze by hand; otherwise the frozen() check below would pass even if the resume
    // did nothing.
    rt.platform().particles().wake();
    trace.clear();
    ask(false, true);  // resume
    EXPECT_TRUE(game.paused());
    EXPECT_NE(game.pauseMenu(), nullptr);
    EXPECT_TRUE(rt.platform().particles().frozen());
    // The particles are frozen again silently: no second pair of pause events goes out.
    EXPECT_TRUE(trace.empty());
    // A second pause request changes nothing.
    ask(true);
    EXPECT_TRUE(trace.empty());
    // The player's resume lifts it.
    game.pauseMenu()->unpause();
    EXPECT_FALSE(game.paused());
    EXPECT_EQ(game.pauseMenu(), nullptr);
    EXPECT_FALSE(rt.platform().particles().frozen());
    EXPECT_EQ(trace, (std::vector<std::string>{"gamePause false", "spritePause false"}));
}

// A frame is 1/60 s, so the 30 paused frames come to about 500 ms, far beyond the timer's 100 ms.
// The 10 frames after the resume come to about 167 ms, enough for one firing.
TEST_F(GameSceneTest, TimersAndTransitionsStandStillDuringAPause) {
    start();
    rt.fw().bus.send(pb::LevelStarted{});
    int fired = 0;
    auto timer = tnt::newTimer(100, [&](const tnt::TimerEvent&) { ++fired; });
    ask(true);
    rt.frames(30);
    EXPECT_EQ(fired, 0);
    ask(false);
    rt.frames(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(GameSceneTest, TheBackKeyPausesUnlessTheModeUsesItAndNeverLeavesTheGame) {
    auto& game = start();
    rt.fw().bus.send(pb::LevelStarted{});
    // back() returning true claims the key for the mode, and the scene then leaves the pause
    // alone.
    mode->usesBack = true;
    rt.platform().input().pressKey();
    rt.frames(1);
    EXPECT_FALSE(game.paused());
    mode->usesBack = false;
    rt.takeLines();
    rt.platform().input().pressKey();
    rt.frames(1);
    EXPECT_TRUE(game.paused());
    EXPECT_EQ(rt.takeLines().front(), "[Back] Game.Back: Pause game");
    EXPECT_FALSE(rt.platform().exitRequested());
    // Between levels the key still counts as caught and pauses nothing.
    game.pauseMenu()->unpause();
    rt.fw().bus.send(pb::LevelStopped{.status = pb::LevelStatus::Finish});
    rt.platform().input().pressKey();
    rt.frames(1);
    EXPECT_FALSE(game.paused());
    EXPECT_TRUE(rt.platform().input().lastKeyHandled());
    EXPECT_FALSE(rt.platform().exitRequested());
}

TEST_F(GameSceneTest, LeavingWhilePausedUnpausesEverythingBeforeTheModeGoes) {
    start();
    rt.fw().bus.send(pb::LevelStarted{});
    ask(true);
    trace.clear();
    // Skipping the fade-out lets the switch complete within the two frames that follow.
    pb::SceneSwitcher::gotoScene(pb::TitleOptions{}, {.fadeOut = false});
    rt.frames(2);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"gamePause false", "spritePause false", "mode destroy"}));
    EXPECT_FALSE(rt.platform().particles().frozen());
}

TEST_F(GameSceneTest, TheTestModePlaysHardAndSlowModeQuartersTheStep) {
    // The debug settings go in before start(), because the mode gets its options at the moment the
    // scene makes it.
    rt.app().config.debug.slowMode = true;
    rt.app().config.debug.firstLevel = 7;
    auto& game = start({.mode = pb::GameModeId::Test, .difficulty = pb::Difficulty::Easy});
    EXPECT_EQ(mode->options.difficulty, pb::Difficulty::Hard);
    EXPECT_EQ(mode->options.level, 7);
    EXPECT_EQ(game.firstLevel(), 7);
    ASSERT_FALSE(mode->frames.empty());
    // A normal step of 1/60 s becomes a quarter of it, about 0.0042 s.
    EXPECT_NEAR(mode->frames.back().dt, 0.25 / 60, 1e-9);
}

}  // namespace
