/*
 * Checks the tracker that drives announced rogue elements once per frame and destroys them on a
 * purge event. Tests script a Probe through its hooks, announce it, step the runtime, then look at
 * what the probe recorded and what the tracker still holds. The runtime's first frame only sets
 * the clock, so n opening frames give n - 1 passes. Misuse throws a soft error in the default mode
 * and logs a warning in device mode, so the device tests build a runtime of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ShellEvents.h"
#include "game/RogueTracker.h"
#include "support/TestRuntime.h"

namespace {

// A rogue element whose frame and destroy can be scripted.
class Probe : public pb::RogueElement {
public:
    std::vector<pb::Frame> frames;
    // Runs after the frame is recorded, so a probe that destroys itself here still counts that
    // frame.
    std::function<void(Probe&)> onFrame;
    // Runs before the probe withdraws, so the hook acts while the tracker still holds this
    // element.
    std::function<void()> onDestroyed;
    bool driven = true;
    // When false, the probe dies with its entry left in the tracker, which is the misuse two tests
    // below provoke.
    bool withdraw = true;
    int destroys = 0;

    static std::shared_ptr<Probe> make(bool driven = true) {
        auto p = Object::make<Probe>();
        p->driven = driven;
        return p;
    }
    void announce() { registerAsRogue(); }
    bool hasEnterFrame() const override { return driven; }
    void enterFrame(const pb::Frame& f) override {
        frames.push_back(f);
        if (onFrame) onFrame(*this);
    }

protected:
    void onDestroy() override {
        ++destroys;
        if (onDestroyed) onDestroyed();
        if (withdraw) withdrawAsRogue();
        RogueElement::onDestroy();
    }
};

class RogueTrackerTest : public ::testing::Test {
protected:
    pbtest::TestRuntime rt;
    // Declared after rt, so it is created once the runtime exists and is released before it.
    std::shared_ptr<pb::RogueTracker> tracker = pb::RogueTracker::create();
    void purge() { rt.fw().bus.send(pb::PurgeRogueElements{}); }
};

TEST_F(RogueTrackerTest, DrivesElementsEachFrameWithThePauseFlag) {
    auto a = Probe::make();
    auto still = Probe::make(false);
    a->announce();
    still->announce();
    rt.frames(2);
    rt.fw().bus.send(pb::GamePause{true});
    rt.frames(1);
    rt.fw().bus.send(pb::GamePause{false});
    rt.frames(1);
    // One pass from the two opening frames, one paused, one resumed: 1 + 1 + 1 = 3.
    ASSERT_EQ(a->frames.size(), 3u);
    EXPECT_FALSE(a->frames[0].paused);
    EXPECT_TRUE(a->frames[1].paused);
    EXPECT_FALSE(a->frames[2].paused);
    EXPECT_NEAR(a->frames[0].dt, 1.0 / 60, 1e-9);
    // An element that declines frames is still tracked, so the size counts both.
    EXPECT_TRUE(still->frames.empty());
    EXPECT_EQ(tracker->size(), 2u);
}

TEST_F(RogueTrackerTest, ElementEndingItselfMidPassIsGoneAndNewOnesWaitForTheNextPass) {
    auto quitter = Probe::make();
    std::shared_ptr<Probe> debris;
    quitter->onFrame = [&](Probe& self) {
        debris = Probe::make();
        debris->announce();  // a dying animal throws debris during the pass
        self.destroy();
    };
    quitter->announce();
    rt.frames(2);  // the first frame only sets the clock
    // The second frame is the first pass: quitter gets its only frame there, and debris, announced
    // inside it, gets none until the frame below.
    EXPECT_EQ(quitter->frames.size(), 1u);
    EXPECT_FALSE(tracker->tracks(quitter->id()));
    ASSERT_TRUE(debris);
    EXPECT_TRUE(debris->frames.empty());
    rt.frames(1);
    EXPECT_EQ(quitter->frames.size(), 1u);
    EXPECT_EQ(debris->frames.size(), 1u);
}

TEST_F(RogueTrackerTest, PurgeLogsAndDestroysEveryElement) {
    purge();
    EXPECT_EQ(rt.takeLines(), std::vector<std::string>{"[Rogues] purgeRogueElements"});
    auto a = Probe::make(), b = Probe::make(false);
    a->announce();
    b->announce();
    purge();
    EXPECT_EQ(a->destroys, 1);
    EXPECT_EQ(b->destroys, 1);
    EXPECT_EQ(tracker->size(), 0u);
}

TEST_F(RogueTrackerTest, APurgeLeavesAloneAnElementAnEarlierOneTookWithIt) {
    auto corpse = Probe::make(), splash = Probe::make();
    corpse->onDestroyed = [&] {
        // Splash dies while the purge still has it to visit. The guard keeps the hook correct
        // should splash be visited first.
        if (splash->alive()) splash->destroy();
    };
    corpse->announce();
    splash->announce();
    EXPECT_NO_THROW(purge()) << "a second destroy is a soft error";
    EXPECT_EQ(corpse->destroys, 1);
    EXPECT_EQ(splash->destroys, 1);
    EXPECT_EQ(tracker->size(), 0u);
}

// Thrower is driven first, so debris joins before clearer sends the purge. That purge must reach
// elements still waiting for their first pass, and late, announced after it, must survive alone.
TEST_F(RogueTrackerTest, APurgeDuringAPassTakesTheElementsAnnouncedEarlierInThatPass) {
    auto thrower = Probe::make(), clearer = Probe::make();
    std::shared_ptr<Probe> debris, late;
    thrower->onFrame = [&](Probe&) {
        if (debris) return;
        debris = Probe::make();
        debris->announce();
    };
    clearer->onFrame = [&](Probe&) {
        if (late) return;
        purge();  // the stage is cleared from inside the pass
        // Clearer has just been destroyed by its own purge. The hook can go on because the test's
        // shared_ptr keeps the probe and its callback in memory.
        late = Probe::make();
        late->announce();
    };
    thrower->announce();
    clearer->announce();
    rt.frames(2);
    ASSERT_TRUE(debris && late);
    EXPECT_FALSE(debris->alive()) << "announced before the purge: it belonged to the old stage";
    EXPECT_FALSE(thrower->alive() || clearer->alive());
    EXPECT_TRUE(late->alive());
    EXPECT_TRUE(tracker->tracks(late->id()));
    EXPECT_EQ(tracker->size(), 1u);
}

TEST_F(RogueTrackerTest, ElementDestroyedWithoutWithdrawingRaisesInTheSimulator) {
    auto lost = Probe::make();
    lost->withdraw = false;
    lost->announce();
    lost->destroy();
    // Only sets the clock, so the stale entry is first met by the pass in the next frame.
    rt.frames(1);
    EXPECT_THROW(rt.frames(1), tessomar::SoftError);
}

TEST(RogueTrackerOnADevice, ElementDestroyedWithoutWithdrawingIsReportedAndNotDriven) {
    pbtest::TestRuntime device({.mode = platform::RunMode::Device});
    auto tracker = pb::RogueTracker::create();
    auto lost = Probe::make();
    lost->withdraw = false;
    lost->announce();
    const auto key = lost->id();
    lost->destroy();
    device.frames(2);
    const auto lines = device.takeLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[Warning] Rogue element " + std::to_string(key) + " missing."),
              lines.end());
    EXPECT_TRUE(lost->frames.empty());
}

// Made by hand instead of through `make`, so without an id: two of them would
// share key 0 and one would be freed without its destroy.
TEST_F(RogueTrackerTest, AnElementWithoutAnIdIsRefusedWithASoftError) {
    auto bare = std::make_shared<Probe>();
    ASSERT_EQ(bare->id(), 0u);
    EXPECT_THROW(bare->announce(), tessomar::SoftError);
    EXPECT_EQ(tracker->size(), 0u);
}

TEST(RogueTrackerOnADevice, ElementsWithoutAnIdAreRefusedAndNoneIsLostSilently) {
    pbtest::TestRuntime device({.mode = platform::RunMode::Device});
    auto tracker = pb::RogueTracker::create();
    auto one = std::make_shared<Probe>();
    auto two = std::make_shared<Probe>();
    one->announce();
    two->announce();
    EXPECT_EQ(tracker->size(), 0u);
    const auto lines = device.takeLines();
    // Both share id 0, yet each refusal gets its own warning.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "[Warning] Rogue element without an id refused."),
        2);
    device.fw().bus.send(pb::PurgeRogueElements{});
    EXPECT_EQ(one->destroys + two->destroys, 0) << "refused elements stay their owner's";
}

}  // namespace
