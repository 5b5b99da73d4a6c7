// The particle facility under a manual clock: emission counts, following,
// freezing, clearing, the physics of the types, and drawing as one node.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "config/Particles.h"
#include "platform/Backend.h"
#include "platform/Particles.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "support/PlainSheet.h"
#include "support/TestRuntime.h"

namespace {

using platform::EmissionShape;
using platform::ParticleProperties;

// Runs the particle facility on a clock the tests move by hand. rt owns the platform that p and fx
// refer to, so it has to stay declared first: members are set up in order of declaration and torn
// down in reverse.
class ParticlesTest : public ::testing::Test {
protected:
    pbtest::TestRuntime rt{{.withContext = false}};
    platform::Platform& p = rt.platform();
    platform::Particles& fx = p.particles();
    double now = 0;

    void SetUp() override {
        fx.startAutoUpdate();
        p.step(0);  // the first update only sets the clock
    }

    // Frames of `ms` each until `totalMs` has passed.
    void run(double totalMs, double ms = 1000.0 / 60) {
        // The last frame is cut short so that now lands on end exactly and the next run goes on
        // from there. The 1e-9 keeps rounding in the sum of frames from adding one more, almost
        // empty frame.
        const double end = now + totalMs;
        while (now < end - 1e-9) {
            now = std::min(end, now + ms);
            p.step(now);
        }
    }

    // Registers a type with a plain sheet and two frame numbers, since a type without frames is
    // refused. A failed ASSERT returns from this helper alone, so the calling test would go on
    // without the type.
    void define(const std::string& name, ParticleProperties props = {}) {
        platform::ParticleTypeDef def;
        def.name = name;
        def.image = {pbtest::plainSheet(2), {1, 2}};
        def.properties = props;
        ASSERT_TRUE(fx.defineType(def));
    }

    platform::EmitterHandle emitter(double x = 160, double y = 100, double rotation = 0,
                                    bool loop = false, platform::Group* group = nullptr) {
        return fx.createEmitter(
            {.name = "probe", .x = x, .y = y, .rotation = rotation, .loop = loop, .group = group});
    }

    // Particles that stay where they were born and outlast the runs in these tests, so a count
    // shows emission alone. Speed keeps its default of 0; a test that wants motion sets it on the
    // result.
    static ParticleProperties still(double lifetimeMs = 60000) {
        ParticleProperties props;
        props.lifetime = lifetimeMs;
        props.killOutsideScreen = false;
        return props;
    }
};

TEST_F(ParticlesTest, OneShotEmitsTheWholeRateAtOnceAndContinuousSpreadsItOverTheDuration) {
    define("dot", still());
    // A rate is per second, so expected is rate x durationMs / 1000: 7.5 x 2 = 15 and 30 x 0.5 =
    // 15. The frame lengths differ to show that the total does not hang on them.
    struct Case {
        double rate, durationMs, frameMs;
        long expected;
    };
    for (const Case c : {Case{20, 1000, 1000.0 / 60, 20}, Case{7.5, 2000, 1000.0 / 60, 15},
                         Case{30, 500, 1000.0 / 30, 15}, Case{3, 1000, 250, 3}}) {
        auto e = emitter();
        ASSERT_TRUE(e.attach({.type = "dot", .rate = c.rate, .durationMs = c.durationMs}));
        e.start();
        run(c.durationMs / 2, c.frameMs);
        EXPECT_NEAR(static_cast<double>(e.liveParticles()), c.expected / 2.0, 1.0) << c.rate;
        run(c.durationMs, c.frameMs);  // well past the end: no more
        EXPECT_EQ(e.liveParticles(), static_cast<std::size_t>(c.expected)) << c.rate;
        EXPECT_FALSE(e.emitting());
        e.remove();
    }
    fx.clear();

    auto burst = emitter();
    burst.attach({.type = "dot", .rate = 12.9});
    burst.start(/*oneShot=*/true);
    EXPECT_EQ(burst.liveParticles(), 12u);  // at once, the fraction dropped
    run(500);
    EXPECT_EQ(burst.liveParticles(), 12u);
}

TEST_F(ParticlesTest, AHugeRateIsCutNotAllocated) {
    define("dot", still());
    // 1e9 checks the cut itself. Neither 1e300 nor infinity fits an integer type, so these two
    // check that the rate is bounded before it is turned into a count.
    for (const double rate : {1e9, 1e300, HUGE_VAL}) {
        auto burst = emitter();
        ASSERT_TRUE(burst.attach({.type = "dot", .rate = rate}));
        burst.start(/*oneShot=*/true);
        EXPECT_LE(burst.liveParticles(), 20000u) << rate;
        burst.remove();
        fx.clear();
    }
    // A continuous feed stops growing at the batch's bound.
    auto e = emitter();
    ASSERT_TRUE(e.attach({.type = "dot", .rate = 1e12, .durationMs = 10000}));
    e.start();
    // The first frame alone asks for far more than 20000, and with a life of 60 s no particle
    // makes room, so the rest of the run checks that a full batch neither grows nor shrinks.
    run(5000);
    EXPECT_EQ(e.liveParticles(), 20000u);
    e.remove();
    fx.clear();
}

TEST_F(ParticlesTest, DelayHoldsATypeBackAndALoopingEmitterStartsAgain) {
    define("dot", still());
    auto e = emitter();
    e.attach({.type = "dot", .rate = 10, .durationMs = 500, .delayMs = 300});
    e.start();
    // The feed opens at 300 ms and runs for 500 ms. At 290 ms nothing is out, though emitting() is
    // already true; at 290 + 510 = 800 ms it has given 10 x 0.5 = 5.
    run(290);
    EXPECT_EQ(e.liveParticles(), 0u);
    EXPECT_TRUE(e.emitting());
    run(510);
    EXPECT_EQ(e.liveParticles(), 5u);

    auto looping = emitter(160, 100, 0, /*loop=*/true);
    looping.attach({.type = "dot", .rate = 10, .durationMs = 500});
    looping.start();
    // Three rounds of 500 ms give 5 each, 15 in all. stop() ends the births but leaves the
    // particles, so the count holds for the next 500 ms.
    run(1500, 50);
    EXPECT_EQ(looping.liveParticles(), 15u);
    EXPECT_TRUE(looping.emitting());
    looping.stop();
    run(500);
    EXPECT_EQ(looping.liveParticles(), 15u);
}

TEST_F(ParticlesTest, QuantityFactorThinsFeedsWhenAttachedButNotThoseThatIgnoreIt) {
    define("dot", still());
    fx.setQuantityFactor(0.5);
    // attach() fixes the rate: 8 x 0.5 = 4 for this feed and 8 for the one with ignoreQuantity.
    // Both start after the factor is back at 1, so a factor read at start would give 8 twice.
    auto thinned = emitter();
    thinned.attach({.type = "dot", .rate = 8});
    auto stars = emitter();
    stars.attach({.type = "dot", .rate = 8, .ignoreQuantity = true});
    fx.setQuantityFactor(1);  // running feeds keep the rate they were attached with
    thinned.start(true);
    stars.start(true);
    EXPECT_EQ(thinned.liveParticles(), 4u);
    EXPECT_EQ(stars.liveParticles(), 8u);

    // A new rate mid-way counts from the change: nothing repeated, nothing skipped.
    auto e = emitter();
    e.attach({.type = "dot", .rate = 10, .durationMs = 1000});
    e.start();
    run(500, 50);
    EXPECT_EQ(e.liveParticles(), 5u);
    // Half a second at 10 gave 5, and half a second at 20 adds 10. Applying the new rate to the
    // whole second would give 20 instead of 15.
    e.setRate("dot", 20);
    run(500, 50);
    EXPECT_EQ(e.liveParticles(), 15u);
}

TEST_F(ParticlesTest, UnknownTypeIsRefusedAndStaleHandlesDoNothing) {
    EXPECT_FALSE(emitter().attach({.type = "nothing", .rate = 1}));
    platform::ParticleTypeDef noFrames;
    noFrames.name = "empty";
    EXPECT_FALSE(fx.defineType(noFrames));
    noFrames.image.sheet = pbtest::plainSheet(1);
    EXPECT_FALSE(fx.defineType(noFrames));
    EXPECT_EQ(fx.findType("empty"), nullptr);

    define("dot", still());
    auto e = emitter();
    e.remove();
    EXPECT_FALSE(e.active());
    EXPECT_FALSE(e.attach({.type = "dot", .rate = 5}));
    e.start(true);
    e.setPosition(1, 2);
    EXPECT_EQ(e.displayObject(), nullptr);
    EXPECT_EQ(platform::EmitterHandle().liveParticles(), 0u);
}

TEST_F(ParticlesTest, FollowingEmitterMovesWithItsTargetThroughItsOwnGroup) {
    define("dot", still());
    auto layer = platform::Group::create();
    layer->x = 50;  // the emitter's group is moved: positions convert into it
    p.stage().insert(layer);
    auto target = platform::RectShape::create(10, 10);
    target->x = 100;
    target->y = 40;
    target->rotation = 30;
    p.stage().insert(target);

    auto e = emitter(0, 0, 0, false, layer.get());
    // Following places the node at once, before any frame. The offset is added along the content's
    // axes, not turned by the target's rotation: x is 100 + 5 - 50 = 55 and y is 40 - 5 = 35.
    // autoRotate adds the target's 30 to the given 180.
    e.follow(target, {.offsetX = 5, .offsetY = -5, .autoRotate = true, .rotation = 180});
    EXPECT_DOUBLE_EQ(e.displayObject()->x, 55);  // content 105 in a group at 50
    EXPECT_DOUBLE_EQ(e.displayObject()->y, 35);
    EXPECT_DOUBLE_EQ(e.displayObject()->rotation, 210);

    target->x = 200;
    target->y = 150;
    run(20);
    EXPECT_DOUBLE_EQ(e.displayObject()->x, 155);
    EXPECT_DOUBLE_EQ(e.displayObject()->y, 145);
    e.attach({.type = "dot", .rate = 3});
    e.start(true);
    // Particle positions are in the coordinates of the emitter's group, like the node's own x and
    // y, and not relative to the node.
    const auto& born = e.displayObject()->particles();
    ASSERT_EQ(born.size(), 3u);
    EXPECT_FLOAT_EQ(born[0].x, 155);
    EXPECT_FLOAT_EQ(born[0].y, 145);

    // Once the target has gone the emitter stays where it last was.
    target->removeSelf();
    target.reset();
    run(20);
    EXPECT_DOUBLE_EQ(e.displayObject()->x, 155);
}

TEST_F(ParticlesTest, FreezeStopsEverythingAndWakeResumesFromWhereItStood) {
    ParticleProperties props = still(1000);
    props.speed = 100;
    define("mover", props);
    auto e = emitter(160, 100);
    e.attach({.type = "mover", .rate = 10, .durationMs = 1000});
    e.start();
    run(500, 50);
    ASSERT_EQ(e.liveParticles(), 5u);
    const float firstY = e.displayObject()->particles().front().y;
    fx.freeze();
    run(2000, 50);  // longer than a lifetime: nothing ages, moves or is born
    EXPECT_EQ(e.liveParticles(), 5u);
    EXPECT_FLOAT_EQ(e.displayObject()->particles().front().y, firstY);
    // The frozen 2000 ms are not made up for. 100 ms after waking bring one birth at 10 a second
    // and 10 units of travel at 100 a second; a clock that had run on would have ended the feed
    // and the five particles.
    fx.wake();
    run(100, 50);
    EXPECT_EQ(e.liveParticles(), 6u);
    EXPECT_NEAR(e.displayObject()->particles().front().y, firstY - 10, 1e-3);  // 100/s upward
}

TEST_F(ParticlesTest, ClearRemovesEveryParticleAndDeletedEmittersLeaveWhenTheirParticlesEnd) {
    define("short", still(300));
    auto kept = emitter();
    kept.attach({.type = "short", .rate = 5});
    kept.start(true);
    auto gone = emitter();
    gone.attach({.type = "short", .rate = 5});
    gone.start(true);
    auto node = gone.displayObject();
    gone.remove();
    EXPECT_EQ(node->parent(), &p.stage());  // its particles live on
    EXPECT_EQ(fx.liveParticles(), 10u);
    // 310 ms outlast the lifetime of 300 ms. The removed emitter goes with its last particle and
    // takes its node off the stage, while kept stays counted with nothing out.
    run(310);
    EXPECT_EQ(fx.liveParticles(), 0u);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(fx.emitterCount(), 1u);

    kept.start(true);
    auto other = emitter();
    other.attach({.type = "short", .rate = 7});
    other.start(true);
    other.remove();
    fx.clear();
    EXPECT_EQ(fx.liveParticles(), 0u);
    EXPECT_EQ(fx.emitterCount(), 1u);
    EXPECT_TRUE(kept.active());
}

TEST_F(ParticlesTest, ASplatterOfSpeedZeroStaysOnItsBandAndFadesAfterItsDelay) {
    ParticleProperties splatter;
    splatter.shape = EmissionShape::Band;
    splatter.minRadius = 25;
    splatter.radius = 50;
    splatter.lifetime = 2000;
    // Opacity changes by this much a second once fadeDelay has passed: 1 at 1000 ms, 0.5 at 1500
    // ms and 0.005 at 1995 ms, which is under the limit where a particle is dropped.
    splatter.fadeSpeed = -1;
    splatter.fadeDelay = 1000;
    define("splatter", splatter);
    auto e = emitter(160, 100);
    e.attach({.type = "splatter", .rate = 40});
    e.start(true);
    const auto before = e.displayObject()->particles();
    ASSERT_EQ(before.size(), 40u);
    for (const auto& q : before) {
        const double d = std::hypot(q.x - 160, q.y - 100);
        EXPECT_GE(d, 25 - 1e-3);
        EXPECT_LE(d, 50 + 1e-3);
    }
    run(1000, 10);
    const auto& mid = e.displayObject()->particles();
    ASSERT_EQ(mid.size(), 40u);
    EXPECT_FLOAT_EQ(mid[0].x, before[0].x);
    EXPECT_FLOAT_EQ(mid[0].y, before[0].y);
    EXPECT_NEAR(mid[0].alpha, 1, 1e-5);
    run(500, 10);
    EXPECT_NEAR(e.displayObject()->particles()[0].alpha, 0.5, 1e-3);
    run(495, 10);  // the opacity falls below 0.01 just before the lifetime ends
    EXPECT_EQ(e.liveParticles(), 0u);
}

TEST_F(ParticlesTest, ADropOfWeightPointFourThrownUpwardTurnsBackAfterAboutHalfASecond) {
    ParticleProperties drop = still(5000);
    drop.speed = 200;
    // Weight pulls down at 980 x 0.4 = 392 units per second squared, and up is negative y. So vy
    // is -200 + 196 = -4 after 500 ms and about +4 after 520 ms, on either side of the turn.
    drop.weight = 0.4;
    define("drop", drop);
    auto e = emitter(160, 150);
    e.attach({.type = "drop", .rate = 1});
    e.start(true);
    const auto vy = [&] { return e.displayObject()->particles().at(0).vy; };
    EXPECT_FLOAT_EQ(vy(), -200);
    run(500, 10);
    EXPECT_LT(vy(), 0);  // still rising
    run(20, 10);
    EXPECT_GT(vy(), 0);  // 200 / (0.4 x 980) = 0.51 s
    EXPECT_NEAR(e.displayObject()->particles()[0].y, 150 - 200 * 0.51 + 196 * 0.51 * 0.51, 1.5);
}

TEST_F(ParticlesTest, ShapesDirectionsAndLooksFollowTheTypeAndTheEmitter) {
    ParticleProperties right = still();
    right.speed = 50;
    // The type's own rotation turns the picture and not the flight: the velocity follows the
    // emitter's 90 alone, while the picture stands at 10 + 90 = 100.
    right.rotation = 10;
    right.scale = 2;
    right.opacity = 0.5;
    define("right", right);
    auto e = emitter(100, 100, 90);  // rotation 90 emits to the right
    e.attach({.type = "right", .rate = 1});
    e.start(true);
    const auto q = e.displayObject()->particles().at(0);
    EXPECT_NEAR(q.vx, 50, 1e-4);
    EXPECT_NEAR(q.vy, 0, 1e-4);
    EXPECT_FLOAT_EQ(q.rotation, 100);  // its own plus the emitter's
    EXPECT_FLOAT_EQ(q.scale, 2);
    EXPECT_FLOAT_EQ(q.alpha, 0.5);

    ParticleProperties line = still();
    line.shape = EmissionShape::Line;
    line.radius = 30;
    define("line", line);
    auto across = emitter(100, 100, 0);  // emitting upward: the line lies across, horizontally
    across.attach({.type = "line", .rate = 50});
    across.start(true);
    // The farthest birth from the centre. Without it, fifty particles all born at x = 100 would
    // pass the checks in the loop.
    double spread = 0;
    for (const auto& p2 : across.displayObject()->particles()) {
        EXPECT_NEAR(p2.y, 100, 1e-4);
        EXPECT_LE(std::abs(p2.x - 100), 30 + 1e-4);
        spread = std::max(spread, std::abs(p2.x - 100.0));
    }
    EXPECT_GT(spread, 20);
}

TEST_F(ParticlesTest, AParticleLeavingTheScreenDiesButOneComingInFromBeyondTheEdgeLives) {
    ParticleProperties leaving = still(10000);
    leaving.killOutsideScreen = true;
    leaving.speed = 400;
    define("leaving", leaving);
    ParticleProperties kept = leaving;
    kept.killOutsideScreen = false;
    define("kept", kept);

    // At 400 a second 200 ms cover 80 units: from y 20 to -60, far above the edge, and for the
    // second emitter from -30 to 50, well inside. Two types on one emitter fly alike, so
    // killOutsideScreen alone decides which is left.
    auto up = emitter(160, 20);  // upward, out through the top
    up.attach({.type = "leaving", .rate = 1});
    up.attach({.type = "kept", .rate = 1});
    up.start(true);
    auto in = emitter(160, -30, 180);  // born above the top edge, falling in
    in.attach({.type = "leaving", .rate = 1});
    in.start(true);
    run(200);
    EXPECT_EQ(up.liveParticles(), 1u);
    EXPECT_EQ(up.displayObject()->particles()[0].type->name, "kept");
    EXPECT_EQ(in.liveParticles(), 1u);
}

TEST_F(ParticlesTest, EachEmitterIsDrawnAsOneBatchAtItsPlaceInTheTree) {
    define("dot", still());
    auto below = platform::RectShape::create(10, 10);
    p.stage().insert(below);
    auto e = emitter();
    auto above = platform::RectShape::create(10, 10);
    p.stage().insert(above);
    e.attach({.type = "dot", .rate = 500});
    e.start(true);
    EXPECT_EQ(p.stage().numChildren(), 3u);  // no node per particle

    platform::RecordingRenderer rec;
    platform::drawStage(p.stage(), rec);
    ASSERT_EQ(rec.records().size(), 3u);
    EXPECT_EQ(rec.records()[0].node, below.get());
    EXPECT_EQ(rec.records()[1].kind, platform::NodeKind::Particles);
    EXPECT_EQ(rec.records()[1].particles, 500u);
    EXPECT_EQ(rec.records()[2].node, above.get());
    EXPECT_EQ(rec.particlesDrawn(), 500u);
    // The batch's box is where its particles are, around the emitter.
    const auto& box = rec.records()[1].bounds;
    EXPECT_TRUE(box.contains({160, 100}));
    EXPECT_LT(box.width(), 20);

    // An emitter with nothing out draws nothing, and a mask on it stays balanced.
    fx.clear();
    e.displayObject()->mask = platform::MaskImage::fromBitmap(pbtest::plainSheet(1)->bitmap());
    platform::drawStage(p.stage(), rec);
    using T = platform::RecordingRenderer::Record::Type;
    // Drawing again starts the list afresh: two rectangles plus the mask's push and pop make 4,
    // and the empty batch adds no record. box refers into the earlier list, so it must not be read
    // from here on.
    ASSERT_EQ(rec.records().size(), 4u);
    EXPECT_EQ(rec.records()[1].type, T::PushMask);
    EXPECT_EQ(rec.records()[2].type, T::PopMask);
}

// Particles reaching past the screen's or a clip's edge are drawn for the
// part that lies inside; what lies wholly outside is not sent at all.
TEST_F(ParticlesTest, AParticleAcrossTheScreensOrAClipsEdgeShowsItsPartInside) {
    define("square", still());
    // Centred on 100 and 60 wide, the clip ends at 130, pixel 390. A square placed at 32 inside it
    // covers 128 to 136, so its pixels from 384 up to 390 show and the rest is cut.
    auto clip = platform::Container::create(60, 60);
    clip->x = 100;
    clip->y = 100;
    p.stage().insert(clip);
    // x and y are in the group's coordinates, the pixel is in the window's. At x = -2 a square
    // covers -6 to 2 units, so its pixels 0 to 5 are on the screen, and 2 is one of them.
    struct Case {
        const char* what;
        double x, y;
        platform::Group* group;
        int pixelX, pixelY;  // a pixel that shows the particle (white) in the window
    };
    // The stage is 960 x 600 pixels, 3 to a unit; the squares are 8 units.
    const Case cases[] = {
        {"across the left edge", -2, 100, nullptr, 2, 300},
        {"across the right edge", 322, 60, nullptr, 957, 180},
        {"across the top edge", 160, -2, nullptr, 480, 2},
        {"across the bottom edge", 200, 202, nullptr, 600, 597},
        {"across the clip's edge", 32, 0, clip.get(), 385, 300},
    };
    std::vector<platform::EmitterHandle> emitters;
    for (const auto& c : cases) {
        auto e = fx.createEmitter({.name = "edge", .x = c.x, .y = c.y, .group = c.group});
        e.attach({.type = "square", .rate = 1});
        e.start(true);
        emitters.push_back(e);
    }
    // Wholly outside: beyond the screen, and beyond the clip inside the screen.
    for (const auto& [x, y, group] : {std::tuple{-20.0, 100.0, (platform::Group*)nullptr},
                                      std::tuple{60.0, 0.0, (platform::Group*)clip.get()}}) {
        // At -20 the square ends at -16, left of the screen. At 60 in the clip it is centred on
        // 160, pixel 480, which is on the screen but past the clip's end.
        auto e = fx.createEmitter({.name = "out", .x = x, .y = y, .group = group});
        e.attach({.type = "square", .rate = 1});
        e.start(true);
        emitters.push_back(e);
    }
    run(50);
    std::string error;
    const auto frame = p.backend().windowFrame(p.stage(), false, error);
    ASSERT_TRUE(frame) << error;
    for (const auto& c : cases) {
        const auto px = frame->at(c.pixelX, c.pixelY);
        EXPECT_TRUE(px.r == 255 && px.g == 255 && px.b == 255)
            << c.what << ": " << px.r << " " << px.g << " " << px.b;
    }
    // The clip's edge cuts the square across it; nothing of the one beyond shows.
    for (const auto& [x, y] : {std::pair{395, 300}, std::pair{480, 300}}) {
        const auto px = frame->at(x, y);
        EXPECT_EQ(px.r + px.g + px.b, 0) << "at " << x << ", " << y;
    }
}

TEST_F(ParticlesTest, FieldsActOnTheTypesOfTheirEffectIdOnly) {
    ParticleProperties marked = still();
    marked.effectId = 3;
    define("marked", marked);
    define("plain", still());
    auto e = emitter(100, 100);
    e.attach({.type = "marked", .rate = 5});
    e.attach({.type = "plain", .rate = 5});
    e.start(true);
    // The field and the marked type share effect id 3. Both types are born at the field's centre,
    // well within its radius, so the id alone decides that plain survives.
    auto field = fx.createField({.name = "field_1",
                                 .mode = platform::FieldMode::Kill,
                                 .x = 100,
                                 .y = 100,
                                 .radius = 10,
                                 .effectId = 3});
    ASSERT_NE(field.displayObject(), nullptr);  // its outline
    run(20);
    ASSERT_EQ(e.liveParticles(), 5u);
    for (const auto& q : e.displayObject()->particles()) EXPECT_EQ(q.type->name, "plain");
    field.remove();
    EXPECT_EQ(field.displayObject(), nullptr);

    ParticleProperties pulled = still();
    pulled.effectId = 1;
    define("pulled", pulled);
    auto f2 = fx.createField({.mode = platform::FieldMode::Attract,
                              .x = 150,
                              .y = 100,
                              .strength = 100,
                              .radius = 100,
                              .effectId = 1});
    auto e2 = emitter(100, 100);
    e2.attach({.type = "pulled", .rate = 1});
    e2.start(true);
    run(500);
    EXPECT_GT(e2.displayObject()->particles()[0].x, 105);
}

}  // namespace
