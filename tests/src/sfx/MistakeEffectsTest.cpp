// The hit, miss and mistake marks: rate limits, vibration, their ends, and
// what they leave to the rogue-element tracker.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/Hud.h"
#include "config/Particles.h"
#include "platform/Renderer.h"
#include "platform/SpriteObject.h"
#include "sfx/BadgeDropEffect.h"
#include "sfx/DestroyedFlower.h"
#include "sfx/GatlingHit.h"
#include "sfx/GestureMistake.h"
#include "sfx/HammerHit.h"
#include "sfx/HiddenMistake.h"
#include "sfx/Impact.h"
#include "sfx/MachineSingleExplosion.h"
#include "sfx/MissedPush.h"
#include "sfx/MissedSlice.h"
#include "sfx/MissedTap.h"
#include "sfx/Nope.h"
#include "sfx/Slice.h"
#include "sfx/TimePenalty.h"
#include "support/EffectsWorld.h"

namespace {

using tessomar::vec2;

struct MissEffects : pbtest::EffectsWorld {};

TEST_F(MissEffects, FiveMissedTapsWithinAFifthOfASecondMarkFourAndTheNextWindowMarksAgain) {
    for (int i = 0; i < 5; ++i) {
        pb::MissedTap::create({.position = {40.0 + 20 * i, 100}});
        seconds(0.04);
    }
    // The five taps take 5 x 0.04 = 0.2 s, all inside one window, and four is the limit. A refused
    // miss makes no sound and does not raise shown().
    EXPECT_EQ(playing("hammer_miss").size(), 4u) << "the fifth miss is silent";
    EXPECT_EQ(pb::MissedTap::limit().shown(), 4);
    EXPECT_GT(particlesIn("blood"), 0u);
    // 0.6 s after the first the window has room again.
    seconds(0.6 - 0.2);
    // Some of the earlier sounds may have ended by now, so the test compares with the number still
    // playing instead of a fixed one.
    const auto ringing = playing("hammer_miss").size();
    pb::MissedTap::create({.position = {300, 100}});
    EXPECT_EQ(playing("hammer_miss").size(), ringing + 1);
}

TEST_F(MissEffects, TapsAndSlicesHaveALimitEachAndHoldsNone) {
    // These four fill the tap limit. Had the two kinds shared one counter, the slice below would
    // be refused.
    for (int i = 0; i < 4; ++i) pb::MissedTap::create({.position = {100, 100}});
    pb::MissedSlice::create({.gesture = pb::Stroke::between({10, 10}, {90, 10})});
    EXPECT_EQ(pb::MissedSlice::limit().shown(), 1) << "a full tap limit leaves slices alone";
    // Holds have no limit, so all ten pushes are heard although they come at the same moment.
    for (int i = 0; i < 10; ++i) pb::MissedPush::create({.position = {200, 100}});
    frames(1);
    EXPECT_EQ(playing("chainsaw_miss").size(), 10u);
}

TEST_F(MissEffects, TheLimitCountsOnlyUnpausedTime) {
    for (int i = 0; i < 4; ++i) pb::MissedTap::create({.position = {100, 100}});
    pause(true);
    seconds(1);
    // This fifth tap is refused. If the paused second had emptied the window, the tap would be
    // accepted and the count would read 1 instead of 4.
    pb::MissedTap::create({.position = {100, 100}});
    EXPECT_EQ(pb::MissedTap::limit().shown(), 4) << "the window stands still in a pause";
    pause(false);
    // The first four taps were made just before the pause, so 0.55 s of unpaused time is enough to
    // empty their window.
    seconds(0.55);
    EXPECT_EQ(pb::MissedTap::limit().shown(), 0);
}

// Pan follows x across the stage: 0 gives -1, 160 gives 0 and 320 gives 1. The slice runs from 100
// to 220, so its middle at 160 is heard in the centre.
TEST_F(MissEffects, MissedSoundsArePannedByWhereTheyHappen) {
    pb::MissedTap::create({.position = {0, 100}});
    pb::MissedPush::create({.position = {320, 100}});
    // A slice is heard at the middle of its first and last points.
    pb::MissedSlice::create({.gesture = pb::Stroke::between({100, 50}, {220, 150})});
    frames(1);
    ASSERT_EQ(playing("hammer_miss").size(), 1u);
    EXPECT_NEAR(panOf(playing("hammer_miss")[0]), -1, 1e-6);
    EXPECT_NEAR(panOf(playing("chainsaw_miss")[0]), 1, 1e-6);
    EXPECT_NEAR(panOf(playing("katana_miss")[0]), 0, 1e-6);
}

// The missed slice's dust flies along the stroke: the convention the slice
// hit's blood is checked against.
TEST_F(MissEffects, MissedSliceDustFliesAlongTheStroke) {
    struct Case {
        vec2 from, to;
    };
    // One stroke to the right, one down and one slanting up to the left. With y growing downwards
    // the first needs a turn of 90° and the second one of 180°.
    for (const Case c :
         {Case{{60, 100}, {160, 100}}, Case{{200, 40}, {200, 160}}, Case{{250, 150}, {150, 50}}}) {
        const auto stroke = pb::Stroke::between(c.from, c.to);
        const double r = pb::MissedSlice::dustRotation(stroke);
        // An emitter turned r sends along (sin r, -cos r).
        const vec2 sent{std::sin(r * M_PI / 180), -std::cos(r * M_PI / 180)};
        // Comparing unit vectors instead of angles lets equal directions match however the angle
        // is written, such as -45 and 315.
        const vec2 along = (c.to - c.from).norm();
        EXPECT_NEAR(sent.x, along.x, 1e-9);
        EXPECT_NEAR(sent.y, along.y, 1e-9);
    }
}

// The vibrate options are static and outlast a test. They are switched on again here, so that a
// test that turns them off, even one that fails halfway, does not change the next.
struct MistakeMarks : pbtest::EffectsWorld {
    void TearDown() override {
        pb::GestureMistake::vibrate = pb::HiddenMistake::vibrate = true;
        EffectsWorld::TearDown();
    }
};

TEST_F(MistakeMarks, EachMarkVibratesOnceUnlessTheOptionIsOff) {
    // The platform's counter is read first and compared by its difference, so earlier vibrations
    // do not matter.
    const long before = rt.platform().vibrations();
    pb::GestureMistake::create({.position = {100, 100}});
    pb::HiddenMistake::create({.position = {200, 100}});
    EXPECT_EQ(rt.platform().vibrations(), before + 2);
    // The option silences the vibration alone; the marks are still created.
    pb::GestureMistake::vibrate = pb::HiddenMistake::vibrate = false;
    pb::GestureMistake::create({.position = {100, 100}});
    pb::HiddenMistake::create({.position = {200, 100}});
    EXPECT_EQ(rt.platform().vibrations(), before + 2);
}

TEST_F(MistakeMarks, AGestureMistakeRisesFadesAndFreezesInAPause) {
    auto mark = pb::GestureMistake::create({.position = {100, 100}});
    ASSERT_FALSE(mark.expired());
    const auto& node = mark.lock()->sprite().getDisplayObject();
    // The tilt varies from mark to mark, so the test checks its rules: a whole number of degrees
    // from -20 to 15.
    EXPECT_GE(node.rotation, -20);
    EXPECT_LE(node.rotation, 15);
    EXPECT_EQ(node.rotation, std::round(node.rotation));
    EXPECT_TRUE(tracker->tracks(mark.lock()->id()));
    // This is half of the mark's 1.2 s, so it has risen 12.5 and is half transparent.
    seconds(0.6);
    // A copy, because node is a reference whose y goes on changing.
    const double halfway = node.y;
    EXPECT_NEAR(halfway, 100 - 12.5, 1);
    EXPECT_NEAR(node.alpha, 0.5, 0.05);
    pause(true);
    seconds(2);
    EXPECT_EQ(node.y, halfway) << "frozen while paused";
    EXPECT_FALSE(mark.expired());
    pause(false);
    // Together with the 0.6 s before the pause this makes 1.22 s, just past the end. The two
    // paused seconds add nothing, and node must not be read from here on.
    seconds(0.62);
    EXPECT_TRUE(mark.expired()) << "gone 1.2 s of unpaused time after it appeared";
    EXPECT_EQ(tracker->size(), 0u);
}

TEST_F(MistakeMarks, TheHandheldLookStandsStillBeepsAndGoesAfterItsTime) {
    auto mark = pb::GestureMistake::create({.position = {100, 100}, .lcdHandheld = true});
    EXPECT_EQ(mark.lock()->sprite().spriteSet, "lcd_mistake");
    frames(1);
    EXPECT_EQ(playing("lcd_mistake").size(), 1u);
    const auto& node = mark.lock()->sprite().getDisplayObject();
    // Near the end of its time the handheld mark has neither moved nor faded. It vanishes in one
    // step, here by 1.25 s.
    seconds(1.1);
    EXPECT_EQ(node.y, 100);
    EXPECT_EQ(node.alpha, 1);
    seconds(0.15);
    EXPECT_TRUE(mark.expired());
}

TEST_F(MistakeMarks, AHiddenMistakeStandsASecondAndASceneChangeEndsEveryMarkAtOnce) {
    auto hidden = pb::HiddenMistake::create({.position = {150, 120}, .rotation = 30});
    const auto& astonishment = hidden.lock()->astonishment();
    EXPECT_EQ(astonishment.anchor, vec2(0.5, 1));
    EXPECT_EQ(astonishment.rotation, 30);
    // The two steps close in on the end from both sides: the mark is there at 0.9 s and gone at
    // 1.05 s.
    seconds(0.9);
    EXPECT_FALSE(hidden.expired());
    seconds(0.15);
    EXPECT_TRUE(hidden.expired());

    auto gesture = pb::GestureMistake::create({.position = {100, 100}});
    auto escaped = pb::HiddenMistake::create({.position = {150, 120}});
    const std::size_t marks = childrenOf("mistakes");
    // The gesture mark has one sprite and the hidden mark two, hidden() and astonishment(), which
    // makes three.
    EXPECT_EQ(marks, 3u);
    purge();
    EXPECT_TRUE(gesture.expired());
    EXPECT_TRUE(escaped.expired());
    EXPECT_EQ(childrenOf("mistakes"), 0u);
    EXPECT_EQ(tracker->size(), 0u);
}

// Under the game's tracker an ended mark's sprites wait off the stage and show
// again for the next escape exactly as new ones would; a purge, the game's
// pause and the tracker's end treat them as before.
TEST_F(MistakeMarks, AnEndedMarksSpritesShowAgainForTheNextEscapeAsNewOnesWould) {
    rt.app().rogueTracker = tracker;
    // Every draw of the frame: the node, its box, its opacity, a sprite's frame.
    const auto drawn = [&] {
        platform::RecordingRenderer renderer;
        platform::drawStage(rt.platform().stage(), renderer);
        std::vector<std::string> out;
        for (const auto& r : renderer.records()) {
            // Records without a node have no name to print and are skipped.
            if (!r.node) continue;
            std::string line = r.node->name + " " + std::to_string(r.bounds.xMin) + "," +
                               std::to_string(r.bounds.yMin) + "," + std::to_string(r.bounds.xMax) +
                               "," + std::to_string(r.bounds.yMax) + " " + std::to_string(r.alpha);
            // The record's kind has to be checked before the cast, since only a sprite node has a
            // sheet frame to read.
            if (r.kind == platform::NodeKind::Sprite)
                line += " frame " +
                        std::to_string(
                            static_cast<const platform::SpriteObject*>(r.node)->sheetFrame());
            out.push_back(line);
        }
        return out;
    };
    // What a new mark shows over its first frames.
    const auto watch = [&](const pb::HiddenMistake::Options& o) {
        auto mark = pb::HiddenMistake::create(o);
        std::vector<std::vector<std::string>> seen;
        // Takes eight looks, seven frames apart, the first before any frame has run. In all 56
        // frames pass, about 0.93 s, which is less than the second a mark stands, so the lock
        // after the loop still succeeds.
        for (int i = 0; i < 50; i += 7) {
            seen.push_back(drawn());
            frames(7);
        }
        auto& a = mark.lock()->astonishment();
        seen.push_back({a.spriteSet, std::to_string(a.rotation), std::to_string(a.getFrame())});
        return std::pair(mark, seen);
    };
    const pb::HiddenMistake::Options first{.position = {150, 120}, .rotation = 30};
    const pb::HiddenMistake::Options second{.position = {60, 90}, .rotation = -20};
    const pb::HiddenMistake::Options handheld{.position = {80, 50}, .lcdHandheld = true};

    // Without the game's tracker: new sprites every time, as the reference.
    rt.app().rogueTracker.reset();
    // Holds the reference views in the order first, second, handheld; made[0] to made[2] below
    // depend on it.
    std::vector<std::vector<std::vector<std::string>>> made;
    for (const auto& o : {first, second, handheld}) {
        made.push_back(watch(o).second);
        // Lets the mark end before the next one is created, so that each view shows a single mark.
        seconds(1.1);
    }
    rt.app().rogueTracker = tracker;

    auto [a, seenA] = watch(first);
    EXPECT_EQ(seenA, made[0]);
    // A weak pointer does not keep the sprite alive. If it can still be locked after the mark has
    // ended, something else is holding the sprite for reuse.
    const std::weak_ptr<tessomar::Object> hidden = a.lock()->hidden().shared_from_this();
    seconds(1.1);
    ASSERT_TRUE(a.expired());
    ASSERT_FALSE(hidden.expired()) << "kept for the next escape";
    EXPECT_EQ(childrenOf("mistakes"), 0u) << "off the stage while it waits";
    // The game's pause and resume leave a waiting mark still.
    pause(true);
    frames(2);
    pause(false);
    frames(30);
    // The second mark has another position and rotation than the first, so anything left over from
    // the sprite's earlier use would show up as a difference from made[1].
    auto [b, seenB] = watch(second);
    EXPECT_EQ(&b.lock()->hidden(), hidden.lock().get()) << "the same sprite, shown again";
    EXPECT_EQ(seenB, made[1]);
    seconds(1.1);
    // The ordinary sprite is free again by now, and still the handheld mark must not take it.
    auto [c, seenC] = watch(handheld);
    EXPECT_NE(&c.lock()->hidden(), hidden.lock().get()) << "the handheld look has marks of its own";
    EXPECT_EQ(seenC, made[2]);

    // A purge ends every mark at once; the tracker's end takes the waiting ones.
    auto e = pb::HiddenMistake::create(second);
    // The handheld mark is 56 frames old and the other one new, so the purge meets two marks that
    // are still running.
    purge();
    EXPECT_TRUE(c.expired() && e.expired());
    EXPECT_EQ(childrenOf("mistakes"), 0u);
    EXPECT_EQ(tracker->size(), 0u);
    auto d = pb::HiddenMistake::create(first);
    // Taken while the mark is alive, because hidden() cannot be reached through it after the
    // purge.
    const std::weak_ptr<tessomar::Object> waiting = d.lock()->hidden().shared_from_this();
    purge();
    // A purge ends the mark but does not destroy its sprites: they go back to waiting, just as
    // they do when a mark ends by itself.
    ASSERT_FALSE(waiting.expired()) << "waiting for the next escape";
    tracker->destroy();
    // Either outcome will do: the sprite has been freed, or something still holds it but it is no
    // longer alive.
    const auto left = waiting.lock();
    EXPECT_TRUE(!left || !left->alive()) << "destroyed with the tracker";
}

struct HitEffects : pbtest::EffectsWorld {};

TEST_F(HitEffects, AnImpactShrinksFromTwiceItsSizeAndEndsAt015sEvenInAPause) {
    auto impact = pb::Impact::create(
        {.position = {50, 50}, .group = &layer(pb::Layer::Gestures), .scale = 2});
    const auto& sprite = impact.lock()->sprite();
    // The size starts at twice the given scale, 2 x 2 = 4, and is down to 2 after three frames, or
    // 0.05 s.
    EXPECT_DOUBLE_EQ(sprite.scale.x, 4);
    pause(true);
    frames(3);
    EXPECT_DOUBLE_EQ(sprite.scale.x, 2);
    EXPECT_FALSE(impact.expired());
    // Because the tracker does not know it, a purge cannot end it; the impact has to end by its
    // own clock.
    EXPECT_EQ(tracker->size(), 0u) << "not a rogue element";
    purge();
    EXPECT_FALSE(impact.expired()) << "a purge leaves it";
    // Ten frames in all, one more than the nine that make 0.15 s. The game was paused throughout,
    // so this clock ignores the pause.
    frames(7);
    EXPECT_TRUE(impact.expired());
    EXPECT_EQ(childrenOf("gestures"), 0u);
}

TEST_F(HitEffects, AnImpactWithoutAGroupLiesAboveEveryLayer) {
    auto impact = pb::Impact::create({.position = {50, 50}});
    auto& stage = rt.platform().stage();
    // Without a group the sprite's own display group goes straight onto the stage as its last
    // child, which draws above the layers.
    EXPECT_EQ(stage.children().back().get(), &impact.lock()->sprite().getDisplayGroup());
    seconds(0.2);
    EXPECT_TRUE(impact.expired());
}

TEST_F(HitEffects, ALivingAnimalBleedsHalfAKillUnlessAskedForMore) {
    using pb::HammerHit;
    // The halving for a living animal applies on top of the requested quantity: 2 x 0.5 = 1, as
    // much as an ordinary kill.
    EXPECT_DOUBLE_EQ(HammerHit::bloodQuantity({.dead = true}), 1);
    EXPECT_DOUBLE_EQ(HammerHit::bloodQuantity({.dead = false}), 0.5);
    EXPECT_DOUBLE_EQ(HammerHit::bloodQuantity({.dead = false, .particleQuantity = 2}), 1);

    HammerHit::create({.position = {80, 100}, .dead = true});
    seconds(0.12);
    // 0.1 s of blood at 100 a second and organs at 20, splatters at 50.
    const auto kill = particlesIn("blood") + particlesIn("splatter");
    // Particles outlive the hit that made them, so they are cleared before the next one is
    // counted.
    tessomar::ctx().platform.particles().clear();
    HammerHit::create({.position = {80, 100}, .dead = false});
    seconds(0.12);
    const auto living = particlesIn("blood") + particlesIn("splatter");
    // The rates add up to 170 a second, so 0.1 s gives 17 particles for a kill and half of that,
    // 8.5, for a living animal. The margins allow for whole particles and frames.
    EXPECT_NEAR(static_cast<double>(kill), 17, 2);
    EXPECT_NEAR(static_cast<double>(living), 8.5, 1.5);

    tessomar::ctx().platform.particles().clear();
    // noBlood wins over dead: even a kill leaves no particles.
    HammerHit::create({.position = {80, 100}, .dead = true, .noBlood = true});
    seconds(0.12);
    EXPECT_EQ(particlesIn("blood") + particlesIn("splatter"), 0u);
}

TEST_F(HitEffects, AGatlingBurstIsThreeSmallImpactsAroundThePoint) {
    pb::GatlingHit::create({.position = {160, 100}});
    auto& gestures = layer(pb::Layer::Gestures);
    // The burst returns nothing that the test uses, so its impacts are found as children of the
    // gestures layer, which is empty until then.
    ASSERT_EQ(gestures.numChildren(), 3u);
    for (const auto& star : gestures.children()) {
        const auto box = star->contentBounds();
        // Each impact's centre may lie up to 15 from the point on either axis; the extra 0.01 is
        // for rounding.
        EXPECT_NEAR((box.xMin + box.xMax) / 2, 160, 15.01);
        EXPECT_NEAR((box.yMin + box.yMax) / 2, 100, 15.01);
    }
    seconds(0.12);
    EXPECT_GT(particlesIn("blood"), 0u);
}

// Each effect that lasts leaves the tracker by itself, and a purge ends it early.
TEST_F(HitEffects, EveryRogueMarkEndsByItselfOrAtAPurge) {
    struct Case {
        const char* name;
        std::function<std::weak_ptr<tessomar::Object>()> make;
        double lasts;
    };
    // The slice's maker captures this by reference, so it has to outlive the list of cases.
    const auto stroke = pb::Stroke::between({40, 60}, {200, 140});
    const std::vector<Case> cases = {
        {"Nope",
         [] {
             return pb::Nope::create({.position = {100, 100}});
         },
         1},
        {"Slice", [&] { return pb::Slice::create({.gesture = stroke}); }, 0.2},
        {"DestroyedFlower",
         [] {
             return pb::DestroyedFlower::create({.position = {60, 60}});
         },
         0.4},
        {"TimePenalty", [] { return pb::TimePenalty::create({.time = 2}); }, 2},
        {"MachineSingleExplosion",
         [] {
             return pb::MachineSingleExplosion::create({.position = {160, 100}});
         },
         1.6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto alone = c.make();
        ASSERT_FALSE(alone.expired());
        // Exactly one entry per effect, so an effect that is built from several parts does not
        // register them separately.
        EXPECT_EQ(tracker->size(), 1u);
        // This sets an upper bound only: the effect must be gone 0.1 s after its time, but an
        // earlier end would pass as well.
        seconds(c.lasts + 0.1);
        EXPECT_TRUE(alone.expired());
        EXPECT_EQ(tracker->size(), 0u);

        auto purged = c.make();
        // Two frames are well short of even the shortest life here, 0.2 s or 12 frames, so it is
        // the purge that ends the effect.
        frames(2);
        purge();
        EXPECT_TRUE(purged.expired());
        EXPECT_EQ(tracker->size(), 0u);
    }
    // Leaving the tracker is not enough: the display objects have to be gone from their layers
    // too.
    for (const char* l : {"hud", "gestures", "attachments", "explosion"})
        EXPECT_EQ(childrenOf(l), 0u) << l;
}

TEST_F(HitEffects, NopeSpinsInGrowingAndGoesAtOneSecondEvenInAPause) {
    // A turned porcupine's word starts unturned and ends at 705 degrees all the same.
    auto nope = pb::Nope::create({.position = {100, 100}, .rotation = 40});
    const auto& spinner = nope.lock()->spinner();
    EXPECT_LT(spinner.xScale, 0.01) << "first seen at scale 0";
    EXPECT_DOUBLE_EQ(spinner.rotation, 0);
    EXPECT_EQ(spinner.parent(), &layer(pb::Layer::Hud));
    pause(true);
    seconds(0.2);
    // The spin takes 0.4 s, or 24 frames, so it is halfway at 0.2 s. The tolerance of 705 / 24 is
    // the turn of a single frame.
    EXPECT_NEAR(spinner.rotation, 705 * 0.5, 705 / 24.0);
    seconds(0.3);
    EXPECT_DOUBLE_EQ(spinner.rotation, 705);
    EXPECT_DOUBLE_EQ(spinner.xScale, 1);
    // Adds up to 1.05 s, all of it paused: the word stands still from the end of its spin until it
    // goes at one second.
    seconds(0.55);
    EXPECT_TRUE(nope.expired());
}

TEST_F(HitEffects, TheMachineBlastSwellsFadesAndStandsStillInAPause) {
    auto first = pb::MachineSingleExplosion::create({.position = {100, 100}, .scale = 0.5});
    auto second = pb::MachineSingleExplosion::create({.position = {120, 100}, .scale = 1});
    auto& layerExplosion = layer(pb::Layer::Explosion);
    // The first child is drawn lowest, so a new blast appears behind those already burning.
    EXPECT_EQ(layerExplosion.children().front().get(), &second.lock()->sprite().getDisplayGroup())
        << "each new blast goes below the others";
    frames(1);
    // The scale chooses the sound: the blast at 0.5 plays the small one and the blast at 1 the big
    // one.
    EXPECT_EQ(playing("machine_explosion_small").size(), 1u);
    EXPECT_EQ(playing("machine_explosion_big").size(), 1u);
    auto& big = second.lock()->sprite();
    const double rot = big.rotation;
    EXPECT_GE(rot, 1);
    EXPECT_LE(rot, 360);
    seconds(0.75);
    // The scale starts at 0.2 and grows by 1 in 1.5 s: 0.2 + 0.75 / 1.5 = 0.7. The tolerance
    // covers the one frame that ran before.
    EXPECT_NEAR(big.scale.x, 0.7, 0.02);
    pause(true);
    seconds(1);
    EXPECT_NEAR(big.scale.x, 0.7, 0.02);
    pause(false);
    seconds(0.65);
    // The timeline's own time is used in the formulas below, so that the exact comparison does not
    // depend on how the seconds were split into frames. At about 1.42 s the scale is 1.14, and the
    // opacity, which falls from 1.25 s on, is a third.
    const double t = second.lock()->timeline()->time();
    EXPECT_NEAR(t, 1.4, 0.02);
    EXPECT_NEAR(big.scale.x, 0.2 + t / 1.5, 1e-9);
    EXPECT_NEAR(big.opacity, 1 - (t - 1.25) / 0.25, 1e-9);
    seconds(0.25);
    EXPECT_TRUE(second.expired());
}

TEST_F(HitEffects, TimePenaltiesShowTheirSignAndColour) {
    // A gain needs its plus sign written out, while a negative number brings its own minus.
    EXPECT_EQ(pb::TimePenalty::label(2), "+2");
    EXPECT_EQ(pb::TimePenalty::label(-1), "-1");
    auto plus = pb::TimePenalty::create({.time = 2});
    auto minus = pb::TimePenalty::create({.time = -1});
    EXPECT_NE(plus.lock()->text().lines().at(0)->shownText().find("+2"), std::string::npos);
    const auto red = rt.app().config.hud.woodText.styles.at("red").fill;
    const auto green = rt.app().config.hud.woodText.styles.at("green").fill;
    // Compares the colour channels alone and leaves alpha out. Added time is shown in red and time
    // taken off in green.
    auto rgb = [](const tessomar::Colour& c) { return std::array{c.r, c.g, c.b}; };
    EXPECT_EQ(rgb(plus.lock()->text().lines().at(0)->color), rgb(red));
    EXPECT_EQ(rgb(minus.lock()->text().lines().at(0)->color), rgb(green));
    // Halfway through its two seconds the label has moved down past y = 31 and stands within 5 of
    // x = 55.
    seconds(1);
    const auto& node = plus.lock()->text().getDisplayGroup();
    EXPECT_GT(node.y, 24 + 7);
    EXPECT_NEAR(node.x, 55, 5);
}

TEST_F(HitEffects, ABadgeDropGrowsAndFadesInAQuarterSecondWithoutTheTracker) {
    auto drop = pb::BadgeDropEffect::create({.position = {100, 100}});
    // The tracker does not know this effect, so a purge would not end it. It has to remove itself,
    // which happens between 0.15 and 0.3 s.
    EXPECT_EQ(tracker->size(), 0u);
    seconds(0.15);
    EXPECT_FALSE(drop.expired());
    seconds(0.15);
    EXPECT_TRUE(drop.expired());
    EXPECT_EQ(childrenOf("hud"), 0u);
}

}  // namespace
