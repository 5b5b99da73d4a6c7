// The framework's emitter: names, automatic ends, the quantity factor, the
// purge, the developer switch, following and its own group, under a manual clock.
#include <gtest/gtest.h>

#include "config/Particles.h"
#include "platform/Particles.h"
#include "support/PlainSheet.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"
#include "tessomar/ParticleEmitter.h"
#include "tnt/Tnt.h"

namespace {

using tessomar::ParticleEmitter;

// Time moves only when a test calls run, so the moments at which emitters emit and end are
// repeatable.
class ParticleEmitterTest : public ::testing::Test {
protected:
    pbtest::TestRuntime rt;
    // Bound from rt, so rt has to be declared above it.
    platform::Particles& fx = rt.platform().particles();
    // Absolute time in milliseconds as last given to step. Stepping the platform by other means
    // would leave this behind.
    double now = 0;

    void SetUp() override {
        platform::ParticleProperties still;
        // Far longer than any test runs, and particles off the screen are kept too. The live count
        // therefore equals the number emitted since the last clear.
        still.lifetime = 60000;
        still.killOutsideScreen = false;
        ParticleEmitter::setup({.particles = {{"dot", {"particle", "dust", still}}},
                                .images = [](const std::string&, const std::string&) {
                                    return platform::ParticleImage{pbtest::plainSheet(1), {1}};
                                }});
        fx.startAutoUpdate();
        // Starts the platform's clock at the same zero as now.
        rt.platform().step(0);
    }
    // The reader is set on the class, not on one emitter, so it is taken away again after each
    // test.
    void TearDown() override { ParticleEmitter::readNoParticlesWith(nullptr); }

    // Steps in frames and cuts the last one short to land on the end: run(25) from 0 steps to 10,
    // 20 and 25. The small tolerance stops a rounding remainder from causing one more tiny step.
    void run(double ms, double frameMs = 10) {
        const double end = now + ms;
        while (now < end - 1e-9) {
            now = std::min(end, now + frameMs);
            rt.platform().step(now);
        }
    }
};

TEST_F(ParticleEmitterTest, NamesCountPerBaseNameAndAreNeverReused) {
    auto a = ParticleEmitter::create({.name = "namingProbe"});
    auto b = ParticleEmitter::create({.name = "namingProbe"});
    EXPECT_EQ(a->name, "namingProbe_1");
    EXPECT_EQ(b->name, "namingProbe_2");
    EXPECT_EQ(a->emitter->name, "namingProbe_1");
    a->destroy();
    b->destroy();
    // Destroying the first two does not give their numbers back, so the count goes on to 3.
    EXPECT_EQ(ParticleEmitter::create({.name = "namingProbe"})->name, "namingProbe_3");
    // Without a name the base is "emitter". Searching at position 0 only checks the beginning,
    // which leaves the number open.
    EXPECT_EQ(ParticleEmitter::create()->name.rfind("emitter_", 0), 0u);
}

TEST_F(ParticleEmitterTest, OneShotAutoDestroyEmitsAtOnceAndEndsAQuarterSecondLater) {
    ParticleEmitter::setParticleQuantity(0.5);
    std::weak_ptr<ParticleEmitter> weak = ParticleEmitter::create(
        {.particles = {{"dot", {.rate = 20}}}, .autoDestroy = true, .oneShotEmission = true});
    ASSERT_FALSE(weak.expired());  // the timer holds it
    // Rate 20 times the quantity factor 0.5 gives 10 particles, all sent out at creation.
    EXPECT_EQ(fx.liveParticles(), 10u);
    // The end is due at 250 ms: the emitter is still alive at 240 and gone at 260.
    run(240);
    EXPECT_TRUE(weak.lock()->alive());
    run(20);
    // Gone can mean freed, or destroyed while something still holds it; both are accepted.
    EXPECT_TRUE(weak.expired() || !weak.lock()->alive());
    EXPECT_EQ(fx.liveParticles(), 10u);  // its particles live on
}

TEST_F(ParticleEmitterTest, AutomaticEndWaitsForTheLatestEntryDelaysIncluded) {
    struct Case {
        tessomar::ParticleEntries entries;
        bool oneShot;
        double endsAfter;  // seconds after start
        std::size_t particles;
    };
    // The end is the latest delay plus duration, and a one-shot entry counts a quarter second as
    // its duration. The first case ends at 0.5 s with 10 x 0.1 + 10 x 0.5 = 6 particles, the
    // second at 0.4 + 0.3 = 0.7 s with 3, the third at 0.5 + 0.25 = 0.75 s with 4.
    const Case cases[] = {
        {{{"dot", {.rate = 10, .duration = 0.1}}, {"late", {.rate = 10, .duration = 0.5}}},
         false,
         0.5,
         6},
        // The delayed entry would have been cut off at 0.3 s.
        {{{"dot", {.rate = 10, .duration = 0.3, .delay = 0.4}}}, false, 0.7, 3},
        {{{"dot", {.rate = 4, .delay = 0.5}}}, true, 0.75, 4},
    };
    platform::ParticleTypeDef late;
    late.name = "late";
    late.image = fx.findType("dot")->image;
    late.properties = fx.findType("dot")->properties;
    // Needed before the loop, because the first case names this type and an unknown type raises a
    // SoftError.
    fx.defineType(late);
    for (const auto& c : cases) {
        // The particles of the case before would still be alive and would spoil the count at the
        // end.
        fx.clear();
        auto e = ParticleEmitter::create(
            {.particles = c.entries, .autoDestroy = true, .oneShotEmission = c.oneShot});
        EXPECT_DOUBLE_EQ(e->duration, c.endsAfter);
        // Looks 20 ms before and 20 ms after the expected end, so for 0.5 s at 480 and 520 ms.
        run(c.endsAfter * 1000 - 20);
        EXPECT_TRUE(e->alive()) << c.endsAfter;
        run(40);
        EXPECT_FALSE(e->alive()) << c.endsAfter;
        EXPECT_EQ(fx.liveParticles(), c.particles) << c.endsAfter;
    }
}

TEST_F(ParticleEmitterTest, QuantityFactorAndRatioLeaveIgnoreFpsEntriesAlone) {
    platform::ParticleTypeDef star;
    star.name = "star";
    star.image = fx.findType("dot")->image;
    star.properties = fx.findType("dot")->properties;
    fx.defineType(star);
    ParticleEmitter::setParticleQuantity(0.5);
    auto e = ParticleEmitter::create(
        {.particles = {{"dot", {.rate = 8}}, {"star", {.rate = 8, .ignoreFps = true}}}});
    run(1000);
    const auto count = [&](const std::string& type) {
        std::size_t n = 0;
        for (const auto& p : e->emitter->particles()) n += p.type->name == type;
        return n;
    };
    // Over one second the factor halves the dots, 8 x 0.5 = 4, while the star entry with ignoreFps
    // keeps its full 8.
    EXPECT_EQ(count("dot"), 4u);
    EXPECT_EQ(count("star"), 8u);

    fx.clear();
    // Unlike the global factor, the emitter's own ratio also applies to entries with ignoreFps.
    e->setParticleRatio(2);
    e->start();
    run(1000);
    EXPECT_EQ(count("dot"), 8u);    // 8 x 0.5 x 2
    EXPECT_EQ(count("star"), 16u);  // 8 x 2
}

TEST_F(ParticleEmitterTest, PurgeEndsEmittersWaitingForTheirAutomaticEndOnly) {
    // At 100 ms its two seconds are not over, so its automatic end is still pending when the purge
    // comes. The other two have no autoDestroy and must be left alone.
    auto waiting = ParticleEmitter::create(
        {.particles = {{"dot", {.rate = 5, .duration = 2}}}, .autoDestroy = true});
    auto stageLeaves = ParticleEmitter::create({.loop = true, .particles = {{"dot", {.rate = 5}}}});
    auto owned = ParticleEmitter::create({.particles = {{"dot", {.rate = 5}}}, .autoStart = false});
    run(100);
    rt.fw().bus.send(tessomar::PurgeRogueElements{});
    EXPECT_FALSE(waiting->alive());
    EXPECT_TRUE(stageLeaves->alive());
    EXPECT_TRUE(owned->alive());
    EXPECT_TRUE(stageLeaves->handle().emitting());
}

TEST_F(ParticleEmitterTest, PausedTimersHoldTheAutomaticEnd) {
    auto e = ParticleEmitter::create(
        {.particles = {{"dot", {.rate = 5}}}, .autoDestroy = true, .oneShotEmission = true});
    run(100);
    tnt::pauseAllTimers();
    // Far beyond the 250 ms at which the emitter would end, but the paused timer has used up only
    // 100 of them.
    run(1000);
    EXPECT_TRUE(e->alive());
    tnt::resumeAllTimers();
    // Brings the counted time to 300 ms, past the end at 250.
    run(200);
    EXPECT_FALSE(e->alive());
}

TEST_F(ParticleEmitterTest, UnderNoParticlesTheEmitterIsLiveAndInertEvenWithAutoDestroy) {
    ParticleEmitter::readNoParticlesWith([] { return true; });
    const auto emittersBefore = fx.emitterCount();
    auto e = ParticleEmitter::create(
        {.particles = {{"dot", {.rate = 20}}}, .autoDestroy = true, .oneShotEmission = true});
    EXPECT_TRUE(e->alive());
    EXPECT_TRUE(e->inert());
    e->setPosition({10, 10});
    e->setRotation(45);
    e->start();
    e->setParticles({.particles = {{"dot", {.rate = 3}}}});
    e->setParticleRatio(2);
    e->stop();
    // Longer than the quarter second after which a one-shot would end. The inert emitter gets no
    // automatic end, so it stays alive until destroy is called.
    run(500);
    EXPECT_TRUE(e->alive());
    EXPECT_EQ(fx.liveParticles(), 0u);
    // The calls above must not have created a platform emitter behind the inert one either.
    EXPECT_EQ(fx.emitterCount(), emittersBefore);
    e->destroy();
    EXPECT_FALSE(e->alive());

    // The switch is read at each creation.
    ParticleEmitter::readNoParticlesWith([] { return false; });
    EXPECT_FALSE(ParticleEmitter::create({.particles = {{"dot", {.rate = 1}}}})->inert());
}

TEST_F(ParticleEmitterTest, FollowsItsTargetInsideItsOwnGroupWhichLeavesWithTheLastParticle) {
    auto layer = platform::Group::create();
    rt.platform().stage().insert(layer);
    auto target = platform::RectShape::create(10, 10);
    target->x = 80;
    target->y = 60;
    layer->insert(target);
    auto e = ParticleEmitter::create(
        {.particles = {{"dot", {.rate = 10}}},
         .group = layer.get(),
         .createSubGroup = true,
         .follow = ParticleEmitter::Follow{.target = target.get(), .offset = {5, 0}}});
    ASSERT_TRUE(e->group);
    EXPECT_EQ(e->group->parent(), layer.get());
    EXPECT_EQ(e->emitter->parent(), e->group.get());
    // Moved after creation, so x = 120 + 5 = 125 shows that the target is followed from frame to
    // frame and not just read once at the start.
    target->x = 120;
    run(200);
    EXPECT_DOUBLE_EQ(e->emitter->x, 125);
    EXPECT_DOUBLE_EQ(e->emitter->y, 60);
    ASSERT_FALSE(e->emitter->particles().empty());
    EXPECT_FLOAT_EQ(e->emitter->particles().back().x, 125);

    // Keeps the group reachable after the emitter is destroyed, so its parent can still be
    // checked.
    auto own = e->group;
    e->destroy();
    EXPECT_EQ(own->parent(), layer.get());  // the particles are still out
    const auto out = fx.liveParticles();
    run(200);
    EXPECT_EQ(fx.liveParticles(), out);  // emission stopped with the emitter
    // With no particles left, the next frames take the group off the layer.
    fx.clear();
    run(20);
    EXPECT_EQ(own->parent(), nullptr);
}

TEST_F(ParticleEmitterTest, SetParticlesSwapsTheTypesAndAnUnknownTypeIsASoftError) {
    auto e = ParticleEmitter::create({.particles = {{"dot", {.rate = 10}}}, .autoStart = false});
    EXPECT_EQ(e->handle().feedCount(), 1u);
    e->setParticles({.particles = {}});
    // The new list replaces the old one instead of adding to it, so an empty list leaves no feeds.
    EXPECT_EQ(e->handle().feedCount(), 0u);
    EXPECT_THROW(e->setParticles({.particles = {{"nothing", {.rate = 1}}}}), tessomar::SoftError);
}

}  // namespace
