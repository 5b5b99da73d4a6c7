#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellEvents.h"
#include "hud/Fader.h"
#include "scenes/SceneSwitcher.h"
#include "support/TestRuntime.h"

namespace {

std::vector<std::string>* gTrace = nullptr;
const pb::TitleOptions A;
const pb::OptionsSceneOptions B;

class TraceScene : public pb::Scene {
public:
    std::string name;
    bool unbinds = true;
    // The entry is written when the factory runs, so its place in the trace is the moment the
    // switcher builds the scene.
    static std::shared_ptr<pb::Scene> make(const std::string& name, bool unbinds = true) {
        auto s = std::make_shared<TraceScene>();
        s->name = name;
        s->unbinds = unbinds;
        gTrace->push_back("create " + name);
        return s;
    }
    bool hasUnbindEvents() const override { return unbinds; }
    void unbindEvents() override { gTrace->push_back("unbind " + name); }
    bool hasFadedIn() const override { return true; }
    void fadedIn() override { gTrace->push_back("fadedIn " + name); }

protected:
    // Traced before the base class tears the scene down.
    void onDestroy() override {
        gTrace->push_back("destroy " + name);
        Scene::onDestroy();
    }
};

// A and B stand for two scenes of the game; C, the text credits, is the one
// scene that does not unbind its events. The registry is the run's own.
void registerTraceScenes(pb::SceneSwitcher& switcher) {
    switcher.registerScene<pb::TitleOptions>(
        [](const pb::TitleOptions&) { return TraceScene::make("A"); });
    switcher.registerScene<pb::OptionsSceneOptions>(
        [](const pb::OptionsSceneOptions&) { return TraceScene::make("B"); });
    switcher.registerScene<pb::TextCreditsOptions>(
        [](const pb::TextCreditsOptions&) { return TraceScene::make("C", false); });
}

class SceneSwitcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
        registerTraceScenes(*rt.app().sceneSwitcher);
        purge = rt.fw().bus.on<pb::PurgeRogueElements>(
            [this](const pb::PurgeRogueElements&) { trace.push_back("purge"); });
    }
    void TearDown() override { gTrace = nullptr; }

    pbtest::TestRuntime rt;
    std::vector<std::string> trace;
    // Declared last and so destroyed first: the handler is gone before the trace it writes to.
    tessomar::Subscription purge;
};

TEST_F(SceneSwitcherTest, InstantFadesDestroyOnTheNextFrameAndShowOneFrameLater) {
    pb::SceneSwitcher::gotoScene(A, {.fadeIn = false});
    rt.frames(3);
    trace.clear();
    pb::SceneSwitcher::gotoScene(B, {.fadeOut = false, .fadeIn = false});
    // Unbinding happens inside the request itself, before a frame has run.
    EXPECT_EQ(trace, std::vector<std::string>{"unbind A"});
    rt.frames(1);
    // The old scene is destroyed and the leftovers purged before the new one is created, all
    // within one frame; a purge after the creation could hit the new scene's elements.
    EXPECT_EQ(trace, (std::vector<std::string>{"unbind A", "destroy A", "purge", "create B"}));
    rt.frames(1);
    EXPECT_EQ(trace.back(), "fadedIn B");
    EXPECT_EQ(rt.app().sceneSwitcher->fader()->opacity(), 0);
    EXPECT_FALSE(rt.app().sceneSwitcher->fader()->rectangle().isVisible);
}

TEST_F(SceneSwitcherTest, RequestsDuringAFadeOutAreIgnored) {
    pb::SceneSwitcher::gotoScene(A, {.fadeIn = false});
    rt.frames(3);
    pb::SceneSwitcher::gotoScene(B);
    pb::SceneSwitcher::gotoScene(A);
    // The name already gives the requested scene although the old one is still fading out.
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Options);
    rt.frames(60);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create B"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create A"), 1);
}

TEST_F(SceneSwitcherTest, RequestDuringAFadeInFadesOutFromThePartialDarknessWithoutFadedIn) {
    pb::SceneSwitcher::gotoScene(A);
    // Eight frames are 0.133 s, about half of the fade.
    rt.frames(8);  // part of the way through the 0.25 s fade-in
    const double partial = rt.app().sceneSwitcher->fader()->opacity();
    EXPECT_GT(partial, 0.1);
    EXPECT_LT(partial, 0.9);
    pb::SceneSwitcher::gotoScene(B);
    rt.frames(1);
    auto* fader = rt.app().sceneSwitcher->fader();
    // A fade-out that began again from full light would be below the partial value after one
    // frame.
    EXPECT_GT(fader->opacity(), partial);
    // The black cover on the screen follows the darkness.
    EXPECT_DOUBLE_EQ(fader->rectangle().alpha, fader->opacity());
    EXPECT_TRUE(fader->rectangle().isVisible);
    rt.frames(60);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "fadedIn A"), 0);
    EXPECT_EQ(trace.back(), "fadedIn B");
}

TEST_F(SceneSwitcherTest, AnIgnoredRequestLogsNothingAndShowsNothing) {
    pb::SceneSwitcher::gotoScene(A, {.fadeIn = false});
    rt.frames(3);
    pb::SceneSwitcher::gotoScene(B);
    // Drops the lines of the accepted request, so what is read next belongs to the ignored one.
    rt.takeLines();
    pb::SceneSwitcher::gotoScene(pb::TextCreditsOptions{});
    EXPECT_EQ(rt.takeLines(), std::vector<std::string>{});
    rt.frames(60);
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Options);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create B"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create C"), 0);
}

// The back key during a fade-out: swallowed only when the old scene unbinds
// its events; otherwise it reaches the platform, which leaves the game.
TEST_F(SceneSwitcherTest, TheBackKeyIsSwallowedOnlyWhileAnUnbindingSceneFadesOut) {
    struct Case {
        pb::SceneRequest first;
        bool swallowed;
    };
    for (const auto& c : {Case{{A}, true}, Case{{pb::TextCreditsOptions{}}, false}}) {
        // A runtime for each case keeps the exit request of one from showing in the other.
        pbtest::TestRuntime run;
        gTrace = &trace;
        registerTraceScenes(*run.app().sceneSwitcher);
        pb::SceneSwitcher::gotoScene(c.first);
        // Half a second, enough for the first scene's fade-in to end, so the key falls into the
        // fade-out alone.
        run.frames(30);
        pb::SceneSwitcher::gotoScene(B);
        run.platform().input().pressKey();
        run.frames(1);
        EXPECT_EQ(run.platform().input().lastKeyHandled(), c.swallowed);
        EXPECT_EQ(run.platform().exitRequested(), !c.swallowed);
        // Once the fade-out ended, keys are no longer swallowed.
        run.frames(30);
        run.platform().input().pressKey();
        run.frames(1);
        EXPECT_FALSE(run.platform().input().lastKeyHandled());
    }
}

TEST_F(SceneSwitcherTest, DestroyingTheSceneDuringAFadeOutDestroysItOnceAndShowsNothingAfter) {
    pb::SceneSwitcher::gotoScene(A, {.fadeIn = false});
    rt.frames(3);
    pb::SceneSwitcher::gotoScene(B);
    rt.frames(5);
    trace.clear();
    pb::SceneSwitcher::destroyScene();
    rt.frames(60);
    // The list holds what came after the clear: destroyScene() unbinds before it destroys, and a
    // second of frames adds neither a purge nor the creation of B.
    EXPECT_EQ(trace, (std::vector<std::string>{"unbind A", "destroy A"}));
    EXPECT_EQ(rt.app().sceneSwitcher->current(), nullptr);
    // The switcher takes requests again.
    pb::SceneSwitcher::gotoScene(B, {.fadeIn = false});
    // No frame is run here: with no scene standing there is nothing to fade out, so the request
    // creates the new one at once.
    EXPECT_EQ(trace.back(), "create B");
}

TEST_F(SceneSwitcherTest, ASceneWithoutAFactoryIsAFaultOfTheCode) {
    EXPECT_THROW(pb::SceneSwitcher::gotoScene(pb::SandboxOptions{}), std::logic_error);
    // The failed request leaves no name behind.
    EXPECT_FALSE(pb::SceneSwitcher::getSceneName().has_value());
}

TEST(SceneRequest, NamesEveryScene) {
    // Counts from 0 to Game, which relies on the scene ids being contiguous; a scene placed after
    // Game would not be covered.
    for (int i = 0; i <= static_cast<int>(pb::SceneId::Game); ++i) {
        const auto id = static_cast<pb::SceneId>(i);
        EXPECT_EQ(pb::sceneByName(pb::sceneName(id)), id);
        EXPECT_EQ(pb::SceneRequest::of(id).scene(), id);
    }
    // A misspelt name gives an empty result instead of some default scene.
    EXPECT_FALSE(pb::sceneByName("Titel").has_value());
}

}  // namespace
