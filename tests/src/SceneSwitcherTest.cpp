/*
 * Checks the order in which a scene change unbinds, destroys, purges, creates and shows scenes,
 * and how fades spread those steps over frames. Two registered scenes, A and B, write their hooks
 * into the same trace as the purge event. Each test asks for scenes with gotoScene(), runs a
 * number of frames and compares what was written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/Fader.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/ShellEvents.h"
#include "support/TestRuntime.h"

namespace {

// The registered factories capture nothing, so the scenes reach the running test's trace through
// this pointer. It is set in SetUp(), before a scene can be made, and is null between tests.
std::vector<std::string>* gTrace = nullptr;

class TraceScene : public pb::Scene {
public:
    std::string name;
    static std::shared_ptr<pb::Scene> make(const std::string& name) {
        auto s = std::make_shared<TraceScene>();
        s->name = name;
        gTrace->push_back("create " + name);
        return s;
    }
    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override { gTrace->push_back("unbind " + name); }
    bool hasFadedIn() const override { return true; }
    void fadedIn() override { gTrace->push_back("fadedIn " + name); }

protected:
    void onDestroy() override {
        gTrace->push_back("destroy " + name);
        Scene::onDestroy();
    }
};

class SceneSwitcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        gTrace = &trace;
        pb::registerScene("A", [](const pb::SceneOptions&) { return TraceScene::make("A"); });
        pb::registerScene("B", [](const pb::SceneOptions&) { return TraceScene::make("B"); });
        purge = rt.fw().bus.on<pb::PurgeRogueElements>(
            [this](const pb::PurgeRogueElements&) { trace.push_back("purge"); });
    }
    void TearDown() override { gTrace = nullptr; }

    pbtest::TestRuntime rt;
    std::vector<std::string> trace;
    // Declared last so that it is released before the trace its handler writes to.
    tessomar::Subscription purge;
};

// The old scene is unbound inside gotoScene() itself. The next frame destroys it, purges and
// creates the new one, in that order, so the purge can't touch what B brings along.
TEST_F(SceneSwitcherTest, InstantFadesDestroyOnTheNextFrameAndShowOneFrameLater) {
    pb::SceneSwitcher::gotoScene("A", {{"fadeIn", false}});
    rt.frames(3);
    trace.clear();
    pb::SceneSwitcher::gotoScene("B", {{"fadeOut", false}, {"fadeIn", false}});
    EXPECT_EQ(trace, std::vector<std::string>{"unbind A"});
    rt.frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"unbind A", "destroy A", "purge", "create B"}));
    rt.frames(1);
    EXPECT_EQ(trace.back(), "fadedIn B");
    EXPECT_EQ(rt.app().sceneSwitcher->fader()->opacity(), 0);
    EXPECT_FALSE(rt.app().sceneSwitcher->fader()->rectangle().isVisible);
}

TEST_F(SceneSwitcherTest, RequestsDuringAFadeOutAreIgnored) {
    pb::SceneSwitcher::gotoScene("A", {{"fadeIn", false}});
    rt.frames(3);
    pb::SceneSwitcher::gotoScene("B");
    pb::SceneSwitcher::gotoScene("A");
    // The name is already B's while A is still fading out, and the refused request doesn't change
    // it.
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), "B");
    rt.frames(60);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create B"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "create A"), 1);
}

TEST_F(SceneSwitcherTest, RequestDuringAFadeInFadesOutFromThePartialDarknessWithoutFadedIn) {
    pb::SceneSwitcher::gotoScene("A");
    rt.frames(8);  // part of the way through the 0.25 s fade-in
    // Kept to show that the fade-out carries on from here: one that started again from zero would
    // be below this value a frame later.
    const double partial = rt.app().sceneSwitcher->fader()->opacity();
    EXPECT_GT(partial, 0.1);
    EXPECT_LT(partial, 0.9);
    pb::SceneSwitcher::gotoScene("B");
    rt.frames(1);
    auto* fader = rt.app().sceneSwitcher->fader();
    EXPECT_GT(fader->opacity(), partial);
    // The black cover on the screen follows the darkness.
    EXPECT_DOUBLE_EQ(fader->rectangle().alpha, fader->opacity());
    EXPECT_TRUE(fader->rectangle().isVisible);
    rt.frames(60);
    // A's fade-in was cut short, so A is never told that it has faded in.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "fadedIn A"), 0);
    EXPECT_EQ(trace.back(), "fadedIn B");
}

}  // namespace
