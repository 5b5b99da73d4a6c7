// Force fields as the framework makes them: names, modes, their own end.
#include <gtest/gtest.h>

#include "config/Particles.h"
#include "platform/Particles.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleFxField.h"

namespace {

using tessomar::ParticleFxField;

// Both fields share a base name and get numbered suffixes in creation order, yet they end
// independently: the one without a duration lives until it is stopped.
TEST(ParticleFxField, NamedPerBaseEndsAfterItsDurationAndStopsOnce) {
    pbtest::TestRuntime rt;
    auto& fx = rt.platform().particles();
    auto lasting = ParticleFxField::create({.name = "fieldProbe", .mode = "kill", .radius = 5});
    auto brief = ParticleFxField::create(
        {.name = "fieldProbe", .mode = "hardRedirect", .radius = 5, .duration = 0.5});
    EXPECT_EQ(lasting->name, "fieldProbe_1");
    EXPECT_EQ(brief->name, "fieldProbe_2");
    EXPECT_EQ(fx.fieldCount(), 2u);
    ASSERT_NE(lasting->handle().displayObject(), nullptr);  // its outline shows
    // Enough frames to outlast the 0.5 s duration, so brief ends without a stop call.
    rt.frames(40);
    EXPECT_FALSE(brief->alive());
    EXPECT_FALSE(brief->handle().active());
    EXPECT_TRUE(lasting->alive());
    lasting->stop();
    // A repeated stop has to be harmless.
    lasting->stop();
    EXPECT_FALSE(lasting->handle().active());
    lasting->destroy();
    // An unknown mode is refused with an error.
    EXPECT_THROW(ParticleFxField::create({.mode = "swirl"}), tessomar::SoftError);
}

}  // namespace
