/*
 * Checks the heat gauge: how a value from 0 to 1 moves the liquid, and how the glow, the rattle
 * and the warning sign start past 0.7. Heating and cooling act at once, so their results are
 * compared with formulas straight after the call, while showing and hiding are slides that need
 * platform frames to run. The gauge also owns a vignette in another layer, which has to go when it
 * is destroyed. Layers and the sprite sheet must be ready before a gauge is created.
 */
#include "hud/Thermometer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "App.h"
#include "hud/Vignette.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tnt/Tnt.h"

namespace {

using pb::Thermometer;

// A thermometer on the platform's own frames, so its slides run as in play.
struct ThermometerFixture : ::testing::Test {
    // Declared before the gauge, so the runtime is destroyed after the fixture has let go of it.
    pbtest::TestRuntime rt;
    std::shared_ptr<Thermometer> gauge;

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        rt.frames(1);
    }
    void TearDown() override {
        // The gauge goes before the sprites are torn down. Some tests have destroyed it
        // themselves, hence the alive check.
        if (gauge && gauge->alive()) gauge->destroy();
        tessomar::Sprite::tearDown();
    }
    // Rounds up to whole frames at 60 a second, so a slide gets at least the time asked for.
    void seconds(double s) { rt.frames(static_cast<int>(std::ceil(s * 60))); }
    double glow() const { return gauge->vignette->group().alpha; }
    // The liquid is a mask position, and y grows downward: a hotter gauge has a smaller value,
    // from 12 at no heat to -25 at full heat.
    double level() const { return gauge->foreground->image().maskY; }
};

TEST_F(ThermometerFixture, TheLiquidRisesWithTheHeatAndWarnsOnlyPastTheSteamThreshold) {
    gauge = Thermometer::create({});
    EXPECT_DOUBLE_EQ(gauge->group().y, -30) << "out of view at first";
    EXPECT_FALSE(gauge->visible);
    EXPECT_DOUBLE_EQ(level(), 12) << "cold: the cut's edge at the bulb";
    EXPECT_DOUBLE_EQ(gauge->foreground->image().maskRotation, 180);
    EXPECT_DOUBLE_EQ(glow(), 0);

    struct Case {
        double value;
        bool warns;
        double glow, rotation;
    };
    // e = (v - 0.7) / 0.3; the glow is |sin 10e|, the rattle 10 sin 22e.
    for (const auto& c : {Case{0.5, false, 0, 0}, Case{0.7, false, 0, 0},
                          Case{0.85, true, std::abs(std::sin(5.0)), 10 * std::sin(11.0)},
                          Case{1, true, std::abs(std::sin(10.0)), 10 * std::sin(22.0)}}) {
        SCOPED_TRACE(c.value);
        gauge->overheat(c.value);
        EXPECT_DOUBLE_EQ(level(), 12 - 37 * c.value);
        EXPECT_EQ(gauge->warning->isVisible, c.warns);
        EXPECT_NEAR(glow(), c.glow, 1e-9);
        EXPECT_NEAR(gauge->background->rotation, c.rotation, 1e-9);
        EXPECT_NEAR(gauge->foreground->rotation, c.rotation, 1e-9);
    }
    EXPECT_NEAR(glow(), 0.544, 1e-3);
    EXPECT_NEAR(std::abs(gauge->background->rotation), 0.09, 1e-2);
    // The loop ended at full heat, so e is 1 here. The sign pulses between 0.75 and 1 times its
    // size, and |sin 6.5|, about 0.215, puts it near 0.80.
    EXPECT_NEAR(gauge->warning->scale.x, 0.75 + 0.25 * std::abs(std::sin(6.5)), 1e-9);

    // Back under the threshold the warning stays until it is cooled down.
    gauge->overheat(0.9);
    // A lower value alone does not end the warning. hideVignette clears just the glow; cooldown is
    // what takes away the sign and the rattle, besides setting the level.
    gauge->overheat(0.3);
    EXPECT_TRUE(gauge->warning->isVisible);
    EXPECT_GT(glow(), 0);
    gauge->hideVignette();
    EXPECT_DOUBLE_EQ(glow(), 0);
    EXPECT_TRUE(gauge->warning->isVisible);
    gauge->cooldown(0.2);
    EXPECT_FALSE(gauge->warning->isVisible);
    EXPECT_DOUBLE_EQ(gauge->background->rotation, 0);
    EXPECT_DOUBLE_EQ(level(), 12 - 37 * 0.2);
}

TEST_F(ThermometerFixture, ItSlidesInOnceAndOutAgainDroppingTheWarning) {
    gauge = Thermometer::create({});
    gauge->hide();  // never shown: nothing to do
    tnt::cleanTimersAndTransitions();
    EXPECT_EQ(tnt::registeredTransitions(), 0u);
    gauge->show();
    seconds(0.1);
    const double halfWay = gauge->group().y;
    gauge->show();  // a second show does not start the slide over
    seconds(0.2);
    EXPECT_GT(halfWay, -30);
    EXPECT_DOUBLE_EQ(gauge->group().y, 30);
    EXPECT_DOUBLE_EQ(gauge->group().x, 275);

    // At 0.95 the rattle is 10 sin 18.33, about -4.9 degrees, far enough from 0 to show whether
    // hide() leaves the turn alone.
    gauge->overheat(0.95);
    gauge->hide();
    EXPECT_FALSE(gauge->warning->isVisible);
    EXPECT_DOUBLE_EQ(glow(), 0);
    EXPECT_NE(gauge->background->rotation, 0) << "the rattle is only undone by showing it";
    seconds(0.3);
    EXPECT_DOUBLE_EQ(gauge->group().y, -30);
    gauge->show();
    EXPECT_DOUBLE_EQ(gauge->background->rotation, 0);

    // A slide under way goes with the gauge.
    gauge->destroy();
    tnt::cleanTimersAndTransitions();
    EXPECT_EQ(tnt::registeredTransitions(), 0u);
    seconds(0.3);
}

TEST_F(ThermometerFixture, TheLessonsSmallOneIsHalfSizedTurnedAndKeepsItsSignsSize) {
    // Both layers are counted beforehand, so the test can tell that destroying the gauge leaves
    // them as it found them.
    const auto hud = rt.app().groups[pb::Layer::Hud].numChildren();
    const auto edges = rt.app().groups[pb::Layer::Vignette].numChildren();
    gauge = Thermometer::create(
        {.size = pb::ThermometerSize::Small, .position = {215, 80}, .rotation = 20, .opacity = 0});
    EXPECT_DOUBLE_EQ(gauge->group().x, 215);
    EXPECT_DOUBLE_EQ(gauge->group().alpha, 0);
    EXPECT_DOUBLE_EQ(gauge->background->scale.x, 0.5);
    EXPECT_DOUBLE_EQ(gauge->foreground->scale.y, 0.5);
    EXPECT_DOUBLE_EQ(gauge->background->rotation, 20);
    EXPECT_DOUBLE_EQ(gauge->warning->position.x, 15);
    EXPECT_DOUBLE_EQ(gauge->warning->position.y, 10);
    gauge->setOpacity(1);
    EXPECT_DOUBLE_EQ(gauge->group().alpha, 1);
    for (const double v : {0.75, 0.8, 0.9, 1.0}) {
        gauge->overheat(v);
        EXPECT_GE(gauge->warning->scale.x, 0.75);
        EXPECT_LE(gauge->warning->scale.x, 1);
        // The rattle is added to the gauge's own 20 degrees: at 0.75 it is 10 sin 3.67, about -5,
        // which leaves the tube at 15. Cooling down must therefore return to 20, not to 0.
        EXPECT_NEAR(gauge->background->rotation - 20, 10 * std::sin(22 * (v - 0.7) / 0.3), 1e-9)
            << "it rattles about its own turn";
    }
    gauge->cooldown(0);
    EXPECT_DOUBLE_EQ(gauge->background->rotation, 20);
    gauge->destroy();
    EXPECT_EQ(rt.app().groups[pb::Layer::Hud].numChildren(), hud);
    EXPECT_EQ(rt.app().groups[pb::Layer::Vignette].numChildren(), edges);

    gauge = Thermometer::create({});
    EXPECT_DOUBLE_EQ(gauge->warning->position.x, -25) << "the big one's sign is on its left";
    EXPECT_DOUBLE_EQ(gauge->background->scale.x, 1);
}

}  // namespace
