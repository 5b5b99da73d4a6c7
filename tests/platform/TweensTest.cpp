/*
 * Starts tweens on display nodes and plain records, steps the clock to chosen absolute times and
 * compares the values with ones worked out by hand. A tween reads its start values in the first
 * frame that moves it, not when it is started, then writes a value in each frame until its end and
 * calls its completion. The fixture counts completions, so tests can tell a finished tween from a
 * cancelled one. Later tests restart tweens from their own completion and check where they then
 * stand among the others.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/Tweens.h"
#include "support/TestRuntime.h"

namespace {

// A plain record with a few numeric fields, tweened by name.
struct Gauge : platform::Tweenable {
    double value = 0;
    double width = 10;
    // An empty result means that the record has no property of that name, which is how a tween
    // learns to leave it out.
    std::optional<double> getProperty(std::string_view name) const override {
        if (name == "value") return value;
        if (name == "width") return width;
        return std::nullopt;
    }
    bool setProperty(std::string_view name, double v) override {
        // The comma assigns first and then returns true, even when the value written is 0.
        if (name == "value") return value = v, true;
        if (name == "width") return width = v, true;
        return false;
    }
};

struct TweensTest : ::testing::Test {
    pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
    platform::Platform& p = rt.platform();
    platform::Tweens& tweens = p.tweens();
    std::shared_ptr<platform::Group> node = platform::Group::create();
    int completions = 0;
    std::function<void()> count = [this] { ++completions; };

    // Tweens count their time from this frame at 0, so the step times in the tests are also the
    // elapsed times.
    void SetUp() override { p.step(0); }
};

TEST_F(TweensTest, MovesDisplayPropertiesAlongTheCurveAndLandsExactly) {
    node->x = 0.1;
    node->alpha = 1;
    tweens.start(node, {.properties = {{"x", 0.3}, {"alpha", 0}, {"rotation", 90}},
                        .time = 1000,
                        .onComplete = count});
    p.step(250);
    // A quarter of the way at an even pace: 0.1 + 0.2 * 0.25 = 0.15, alpha 1 - 0.25 = 0.75, and
    // rotation 90 * 0.25 = 22.5.
    EXPECT_NEAR(node->x, 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(node->alpha, 0.75);
    EXPECT_DOUBLE_EQ(node->rotation, 22.5);
    p.step(1000);
    // Compared exactly, unlike the value on the way: the last frame must leave the very end value
    // asked for, without a rounding remainder.
    EXPECT_EQ(node->x, 0.3);
    EXPECT_EQ(node->alpha, 0.0);
    EXPECT_EQ(completions, 1);
    p.step(2000);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.running(), 0u);
}

TEST_F(TweensTest, EasingShapesTheWay) {
    tweens.start(
        node, {.properties = {{"y", 100}}, .time = 1000, .transition = platform::easing::outQuad});
    p.step(500);
    // At half the time this curve has covered 1 - 0.5 * 0.5 = 0.75 of the way.
    EXPECT_DOUBLE_EQ(node->y, 75);
}

TEST_F(TweensTest, DelayWaitsAndTheStartValuesAreReadWhenItEnds) {
    tweens.start(node, {.properties = {{"x", 100}}, .time = 1000, .delay = 500});
    p.step(400);
    EXPECT_EQ(node->x, 0);
    node->x = 10;  // moved by someone else during the delay
    p.step(1000);
    // The delay ends at 500, so half of the 1000 ms has run: 10 + 90 * 0.5 = 55. Had the start
    // been read before the move, x would be 50.
    EXPECT_DOUBLE_EQ(node->x, 55);
}

TEST_F(TweensTest, RelativeModeAddsTheOffsetsToTheStartValues) {
    node->x = 10;
    node->xScale = 2;
    // In this mode the values are offsets, so x ends at 10 + 5 = 15 and xScale at 2 - 1 = 1.
    tweens.start(node, {.properties = {{"x", 5}, {"xScale", -1}}, .time = 100, .delta = true});
    p.step(100);
    EXPECT_DOUBLE_EQ(node->x, 15);
    EXPECT_DOUBLE_EQ(node->xScale, 1);
}

TEST_F(TweensTest, PlainRecordsAreTweenedByNameAndUnknownNamesAreLeftOut) {
    auto gauge = std::make_shared<Gauge>();
    // The unknown name must not hold up the others: at half time value is 0.5 and width 10 + 20 *
    // 0.5 = 20.
    tweens.start(gauge, {.properties = {{"value", 1}, {"width", 30}, {"nope", 5}}, .time = 200});
    p.step(100);
    EXPECT_DOUBLE_EQ(gauge->value, 0.5);
    EXPECT_DOUBLE_EQ(gauge->width, 20);
    p.step(200);
    EXPECT_EQ(gauge->width, 30);
}

TEST_F(TweensTest, ExtraDisplayPropertiesCanBeDefined) {
    struct Bar : platform::RectShape {
        double barWidth = 4;
    };
    // The getter and setter are looked up by name for display objects of any kind, so each must
    // test the type itself and report a miss instead of assuming a Bar.
    platform::defineDisplayProperty(
        "barWidth",
        [](const platform::DisplayObject& o) -> std::optional<double> {
            if (const auto* b = dynamic_cast<const Bar*>(&o)) return b->barWidth;
            return std::nullopt;
        },
        [](platform::DisplayObject& o, double v) {
            auto* b = dynamic_cast<Bar*>(&o);
            if (b) b->barWidth = v;
            return b != nullptr;
        });
    auto bar = std::make_shared<Bar>();
    tweens.start(bar, {.properties = {{"barWidth", 8}}, .time = 100});
    tweens.start(node, {.properties = {{"barWidth", 8}}, .time = 100});  // a group has none
    p.step(50);
    EXPECT_DOUBLE_EQ(bar->barWidth, 6);
    EXPECT_FALSE(platform::getDisplayProperty(*node, "barWidth"));
}

TEST_F(TweensTest, CancelStopsWhereItIsWithoutCompletion) {
    auto t = tweens.start(node, {.properties = {{"x", 100}}, .time = 1000, .onComplete = count});
    p.step(300);
    t.cancel();
    EXPECT_FALSE(t.active());
    p.step(2000);
    // x stays at the 30 it had reached after 300 of 1000 ms; a cancel neither jumps to the end nor
    // goes back to the start.
    EXPECT_DOUBLE_EQ(node->x, 30);
    EXPECT_EQ(completions, 0);
    t.cancel();  // stale: nothing
}

TEST_F(TweensTest, ATargetThatGoesAwayEndsItsTweenHarmlessly) {
    auto gauge = std::make_shared<Gauge>();
    auto onRecord = tweens.start(gauge, {.properties = {{"value", 1}}, .onComplete = count});
    auto removed = platform::Group::create();
    p.stage().insert(removed);
    auto onNode = tweens.start(removed, {.properties = {{"x", 100}}, .onComplete = count});
    p.step(100);
    // This was the last owner of the record, so the tween must not keep its target alive. The
    // group below is still held here; for it, the removal itself ends the tween, although nodes
    // never put on a stage can be tweened.
    gauge.reset();
    removed->removeSelf();
    EXPECT_FALSE(onRecord.active());
    EXPECT_FALSE(onNode.active());
    p.step(1000);
    EXPECT_EQ(completions, 0);
    // No time was given, so the default applies: 20 of 100 after 100 ms at an even pace means 500
    // ms.
    EXPECT_DOUBLE_EQ(removed->x, 20);
    EXPECT_EQ(tweens.running(), 0u);
}

// A tween that goes on leg after leg from its own completion: restarted on
// its record it moves frame by frame as a new tween started there would,
// delays included, keeps its handle, and a cancel mid-leg stops it for good.
TEST_F(TweensTest, RestartedFromItsCompletionItRunsAsANewTweenWouldUntilCancelled) {
    const auto fresh = platform::Group::create(), reused = platform::Group::create();
    // Even legs run to 100 and odd ones to -20, so each leg has a real distance to cover from
    // where the last one ended.
    const auto end = [](int leg) { return leg % 2 ? -20.0 : 100.0; };
    int freshLegs = 0, reusedLegs = 0;
    // The function hands itself on as the next completion, so it must outlive the tweens that call
    // it; the leg is counted first because its number picks the end value.
    std::function<void()> nextFresh = [&] {
        ++freshLegs;
        tweens.start(fresh, {.properties = {{"x", end(freshLegs)}},
                             .time = 250,
                             .delay = 40,
                             .transition = platform::easing::inOutQuad,
                             .onComplete = nextFresh});
    };
    tweens.start(fresh, {.properties = {{"x", end(0)}},
                         .time = 250,
                         .transition = platform::easing::inOutQuad,
                         .onComplete = nextFresh});
    platform::TweenHandle handle;
    handle =
        tweens.start(reused, {.properties = {{"x", end(0)}},
                              .time = 250,
                              .transition = platform::easing::inOutQuad,
                              .onComplete = [&] {
                                  ++reusedLegs;
                                  // Only values, time and delay are passed: the curve and the
                                  // completion stay those of the first start, which is why the
                                  // legs go on.
                                  EXPECT_TRUE(handle.restart({{"x", end(reusedLegs)}}, 250, 40));
                              }});
    for (int f = 0; f < 200; ++f) {
        rt.frames(1);
        // Exact equality in every frame, as both nodes should go through the same arithmetic at
        // the same times.
        ASSERT_EQ(reused->x, fresh->x) << "frame " << f;
    }
    EXPECT_EQ(reusedLegs, freshLegs);
    // Without a least number of legs, two nodes that both stood still would pass too.
    EXPECT_GE(reusedLegs, 10);
    EXPECT_TRUE(handle.active());
    EXPECT_EQ(tweens.running(), 2u);

    while (reused->x == end(reusedLegs - 1)) rt.frames(1);  // into the next leg
    // While x still equals the end of the previous leg, the new one is waiting out its delay.
    // Three more frames put the cancel in the middle of the movement.
    rt.frames(3);
    handle.cancel();
    const double x = reused->x;
    const int legs = reusedLegs;
    rt.frames(60);
    EXPECT_EQ(reused->x, x);
    EXPECT_EQ(reusedLegs, legs);
    EXPECT_FALSE(handle.active());
    EXPECT_FALSE(handle.restart({{"x", 0}}, 100, 0)) << "gone once its frame let go of it";
    EXPECT_EQ(reused->x, x);
}

// Restarted, a tween goes behind the ones started before, where a new one
// would stand: on a property two tweens move, the later one has the last word.
TEST_F(TweensTest, ARestartedTweenMovesBehindTheOthersLikeANewOne) {
    platform::TweenHandle shortLeg;
    shortLeg = tweens.start(node, {.properties = {{"x", 50}}, .time = 100, .onComplete = [&] {
                                       shortLeg.restart({{"x", 80}}, 100, 0);
                                   }});
    tweens.start(node, {.properties = {{"x", 1000}}, .time = 1000});
    // The short tween goes first and puts x at 25; the long one reads that as its start and ends
    // the frame at 25 + 975 * 0.05 = 73.75.
    p.step(50);
    // The long one starts from where the short one has just put it, and has the last word.
    EXPECT_DOUBLE_EQ(node->x, 25 + (1000 - 25) * 0.05);
    // The short tween completes here and is restarted from its completion, so its new 100 ms count
    // from this frame.
    p.step(100);
    p.step(150);
    // Restarted at 100 ms, now the short one comes last.
    const double longOne = 25 + (1000 - 25) * 0.15;
    // At 150 the long tween writes 171.25. The restarted one, moved for the first time, takes that
    // as its start and goes half way to 80, which gives 125.625.
    EXPECT_DOUBLE_EQ(node->x, longOne + (80 - longOne) * 0.5);

    auto gauge = std::make_shared<Gauge>();
    auto onGauge = tweens.start(gauge, {.properties = {{"value", 1}}, .time = 100});
    gauge.reset();
    EXPECT_FALSE(onGauge.restart({{"value", 2}}, 100, 0)) << "its target is gone";
}

TEST_F(TweensTest, ZeroTimeTweenCompletesInTheNextTweenPhase) {
    tweens.start(node, {.properties = {{"alpha", 0}}, .time = 0, .onComplete = count});
    // Starting the tween writes nothing, even with no time to run; value and completion both wait
    // for the next frame.
    EXPECT_EQ(node->alpha, 1);
    rt.frames(1);
    EXPECT_EQ(node->alpha, 0);
    EXPECT_EQ(completions, 1);
}

}  // namespace

namespace {

// The named properties work on bare shapes, with no runtime or stage.
TEST(TweenSizes, RectanglesAndImagesTweenTheirWidthAndHeight) {
    auto rect = platform::RectShape::create(10, 20);
    EXPECT_EQ(platform::getDisplayProperty(*rect, "width"), 10);
    EXPECT_TRUE(platform::setDisplayProperty(*rect, "height", 35));
    EXPECT_DOUBLE_EQ(rect->height(), 35);
    auto circle = platform::CircleShape::create(5);
    // A circle offers no width under this name: reading gives an empty result and writing is
    // refused, so a tween of it would leave the name out.
    EXPECT_FALSE(platform::getDisplayProperty(*circle, "width").has_value());
    EXPECT_FALSE(platform::setDisplayProperty(*circle, "width", 3));
}

}  // namespace
