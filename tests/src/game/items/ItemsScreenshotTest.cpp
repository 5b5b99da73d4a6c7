// The items fixture drawn off-screen: every item on the early-spring stage,
// moving as a stage drives it.

#include <gtest/gtest.h>

#include "fixtures/Fixtures.h"
#include "scenes/Loading.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"

namespace {

TEST(ItemsScreenshot, EveryItemDrawsOnTheStage) {
    pbtest::TestRuntime rt({.imageScale = 2});
    rt.app().groups.create(rt.platform().stage());
    pb::setupSounds();  // as the game does before it shows a fixture
    auto fixture = pb::showFixture("items", rt.app().groups[pb::Layer::Level]);
    ASSERT_TRUE(fixture);
    rt.frames(150);  // clouds bob, the butterflies fly in, a hive is falling
    std::string error;
    auto px = rt.screenshot("items_fixture.png", error);
    ASSERT_TRUE(px) << error;
    // Not one flat colour: the stage and its items are there.
    EXPECT_GT(pbtest::differingSamples(*px), 100);
    fixture->destroy();
}

}  // namespace
