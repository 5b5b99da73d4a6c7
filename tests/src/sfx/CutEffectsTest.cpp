// The slice that cuts an animal in two and the frog's tear: the cut line, the
// masks and pushes of the halves, the blood's direction, and the throw.
#include <gtest/gtest.h>

#include <cmath>

#include "config/Game.h"
#include "sfx/FrogHit.h"
#include "sfx/MissedSlice.h"
#include "sfx/SliceHit.h"
#include "support/EffectsWorld.h"
#include "tessomar/Chunk.h"

namespace {

using pb::SliceHit;
using pb::Stroke;
using tessomar::vec2;

constexpr double kDeg = M_PI / 180;

// Where an emitter turned r sends its particles.
vec2 sprayOf(double r) {
    return {std::sin(r * kDeg), -std::cos(r * kDeg)};
}
// Which side of the line through c along d a point lies on: the sign of the cross product.
double sideOf(const vec2& point, const vec2& c, const vec2& d) {
    return d.cross(point - c);
}

struct CutEffects : pbtest::EffectsWorld {};

// The cut line through the animal at several angles, rotations and scales.
TEST_F(CutEffects, TheCutLineMasksAndPushesAsATable) {
    struct Case {
        vec2 from, to;
        double rotation, scale;
    };
    const vec2 centre{160, 100};
    for (const Case c : {Case{{100, 100}, {220, 100}, 0, 1}, Case{{100, 90}, {220, 90}, 0, 2},
                         Case{{160, 40}, {160, 160}, 30, 1}, Case{{110, 60}, {210, 150}, -45, 0.5},
                         Case{{220, 130}, {100, 70}, 90, 1.5}}) {
        SCOPED_TRACE(c.from.toString() + " " + c.to.toString());
        const auto stroke = Stroke::between(c.from, c.to);
        const auto g = SliceHit::geometry(stroke, centre, c.rotation, c.scale);
        const vec2 along = (c.to - c.from).norm();
        EXPECT_NEAR(g.direction.x, along.x, 1e-9);
        EXPECT_NEAR(g.direction.y, along.y, 1e-9);
        // The cut point lies on the stroke's line.
        EXPECT_NEAR(sideOf(g.cutPoint, c.from, along), 0, 1e-6);
        // The mask sits on the cut in the image's units: offset times scale back on the screen.
        const vec2 onScreen = centre + (g.maskPosition * c.scale).rotate(c.rotation);
        EXPECT_NEAR(onScreen.x, g.cutPoint.x, 1e-6);
        EXPECT_NEAR(onScreen.y, g.cutPoint.y, 1e-6);
        // Each mask's kept side (above its line at a turn of 0) faces its half's push.
        for (int i = 0; i < 2; ++i) {
            const double screenTurn = g.maskRotation[i] + c.rotation;
            // "Up" (0, -1) turned clockwise by the mask's turn on the screen.
            const vec2 kept{std::sin(screenTurn * kDeg), -std::cos(screenTurn * kDeg)};
            EXPECT_GT(kept.dot(g.push[i]), 0) << "half " << i + 1;
            EXPECT_GT(sideOf(g.cutPoint + g.push[i], g.cutPoint, along) * (i == 0 ? -1 : 1), 0);
        }
        // The two masks are opposite.
        EXPECT_NEAR(std::fmod(g.maskRotation[1] - g.maskRotation[0] + 360, 360), 180, 1e-9);
        // Blood travels along the cut, from 15 before the cut point to 45 past it.
        EXPECT_NEAR((g.bloodEnd - g.bloodStart).length(), 60, 1e-9);
        EXPECT_GT((g.bloodEnd - g.bloodStart).dot(along), 0);
    }
}

// The blood emitters use the missed slice's convention: each sprays forward
// and to its own half's side; the splatter sprays along the stroke.
TEST_F(CutEffects, BloodSpraysForwardToEachSideLikeTheMissedSlicesDust) {
    for (const auto& [from, to] :
         {std::pair{vec2{60, 100}, vec2{260, 100}}, std::pair{vec2{160, 20}, vec2{160, 180}},
          std::pair{vec2{250, 170}, vec2{80, 30}}}) {
        const auto stroke = Stroke::between(from, to);
        const auto g = SliceHit::geometry(stroke, {160, 100}, 0, 1);
        const vec2 along = (to - from).norm();
        const vec2 dust = sprayOf(pb::MissedSlice::dustRotation(stroke));
        EXPECT_NEAR(dust.dot(along), 1, 1e-9);
        EXPECT_NEAR(sprayOf(g.splatterRotation).dot(along), 1, 1e-9);
        for (int i = 0; i < 2; ++i) {
            const vec2 spray = sprayOf(g.bloodRotation[i]);
            EXPECT_NEAR(spray.dot(along), std::sqrt(0.5), 1e-9) << "forward, at 45°";
            EXPECT_GT(spray.dot(along.perp() * (2 * i - 1.0)), 0) << "to its half's side";
        }
    }
}

TEST_F(CutEffects, AKillCutsTheAnimalInTwoHalvesThrownAsDebris) {
    auto hit = SliceHit::create({.gesture = Stroke::between({100, 100}, {220, 100}),
                                 .position = {160, 100},
                                 .dead = true,
                                 .spriteSet = "wolf",
                                 .scale = 1.5});
    auto halves = SliceHit::lastHalves();
    ASSERT_EQ(halves.size(), 2u);
    auto& deadAnimals = layer(pb::Layer::DeadAnimals);
    EXPECT_EQ(deadAnimals.numChildren(), 2u);
    // Trail, blood and the halves' chunks, all rogue: 1 slice, 1 hit, 2 chunks.
    EXPECT_EQ(tracker->size(), 4u);
    for (auto& h : halves) {
        auto half = h.lock();
        ASSERT_TRUE(half);
        EXPECT_EQ(half->scale, vec2(1.5, 1.5));
        EXPECT_TRUE(half->getDisplayObject().mask);
    }
    seconds(0.16);
    // Half 1 flies up, half 2 down (its push halved), both clear of the line.
    EXPECT_LT(halves[0].lock()->getDisplayObject().y, 100 - 1);
    EXPECT_GT(halves[1].lock()->getDisplayObject().y, 100 + 1);
    EXPECT_TRUE(hit.expired()) << "the blood ended at 0.15 s";
    purge();
    EXPECT_EQ(deadAnimals.numChildren(), 0u);
}

TEST_F(CutEffects, ASurvivorKeepsWholeAndBleedsHalf) {
    SliceHit::create({.gesture = Stroke::between({100, 100}, {220, 100}),
                      .position = {160, 100},
                      .dead = false,
                      .spriteSet = "wolf"});
    EXPECT_EQ(childrenOf("deadAnimals"), 0u);
    EXPECT_EQ(childrenOf("gestures"), 1u) << "the trail";
    seconds(0.2);
    const auto living = particlesIn("blood") + particlesIn("splatter");
    tessomar::ctx().platform.particles().clear();
    SliceHit::create({.gesture = Stroke::between({100, 100}, {220, 100}),
                      .position = {160, 100},
                      .dead = true,
                      .spriteSet = "wolf"});
    seconds(0.2);
    const auto kill = particlesIn("blood") + particlesIn("splatter");
    EXPECT_NEAR(static_cast<double>(living) / kill, 0.5, 0.15);
}

TEST_F(CutEffects, AFoxShowsItsCutPictureAndAGivenSpriteBecomesTheFirstHalf) {
    auto fox =
        tessomar::Sprite::create({.spriteSet = "fox",
                                  .animation = "idle",
                                  .display = {.group = &layer(pb::Layer::Level), .anchor = "bc"}});
    SliceHit::create({.gesture = Stroke::between({100, 80}, {220, 120}),
                      .position = {160, 100},
                      .rotation = 10,
                      .dead = true,
                      .sprite = fox});
    auto halves = SliceHit::lastHalves();
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0].lock(), fox);
    EXPECT_EQ(fox->group->parent(), &layer(pb::Layer::DeadAnimals));
    for (auto& h : halves) {
        auto half = h.lock();
        EXPECT_EQ(half->spriteSet, "fox");
        EXPECT_EQ(*half->animation, "hit");
        EXPECT_EQ(half->getFrame(), 2);
        EXPECT_EQ(half->anchor, vec2(0.5, 0.5));
        EXPECT_EQ(half->rotation, 10);
    }
    seconds(0.5);
    EXPECT_EQ(halves[0].lock()->getFrame(), 2) << "paused on it";
}

TEST_F(CutEffects, AKindsCutPictureIsTheFrameItsTableNames) {
    // Taken out of the fox's table, the cut frame gives way to its dead picture.
    for (const bool inTable : {true, false}) {
        if (!inTable) rt.app().config.game.fox.cutFrame.reset();
        SliceHit::create({.gesture = Stroke::between({100, 80}, {220, 120}),
                          .position = {160, 100},
                          .dead = true,
                          .spriteSet = "fox"});
        for (auto& h : SliceHit::lastHalves()) {
            auto half = h.lock();
            ASSERT_TRUE(half);
            EXPECT_EQ(*half->animation, inTable ? "hit" : "dead");
            if (inTable) {
                EXPECT_EQ(half->getFrame(), 2);
            }
        }
    }
}

TEST_F(CutEffects, AFlyingAnimalsHalvesKeepItsFlight) {
    SliceHit::create({.gesture = Stroke::between({100, 100}, {220, 100}),
                      .position = {160, 100},
                      .dead = true,
                      .spriteSet = "bat",
                      .velocity = vec2{200, 0},
                      .noBlood = true});
    auto halves = SliceHit::lastHalves();
    const double x0 = halves[0].lock()->getDisplayObject().x;
    seconds(0.1);
    const double moved = halves[0].lock()->getDisplayObject().x - x0;
    // 1.25 x 200 per second plus a quarter push with no x: about 25 in 0.1 s.
    EXPECT_NEAR(moved, 25, 2);
}

TEST_F(CutEffects, TheHandheldLookJumpsTheHalvesAndDropsThemWithoutTrailOrBlood) {
    auto hit = SliceHit::create({.gesture = Stroke::between({100, 100}, {220, 100}),
                                 .position = {160, 100},
                                 .dead = true,
                                 .spriteSet = "lcd_fox",
                                 .noBlood = true,
                                 .lcdHandheld = true});
    EXPECT_TRUE(hit.expired()) << "with no blood it ends at once";
    EXPECT_EQ(childrenOf("gestures"), 0u) << "no trail";
    auto halves = SliceHit::lastHalves();
    for (auto& h : halves) {
        const auto& node = h.lock()->getDisplayObject();
        EXPECT_LE(vec2(node.x - 160, node.y - 100).length(), 10 + 1e-9);
    }
    seconds(0.25);
    EXPECT_FALSE(halves[0].expired());
    seconds(0.1);
    EXPECT_TRUE(halves[0].expired());
    EXPECT_TRUE(halves[1].expired());
}

// The frog's tear: each half flies to its own side, within 45° of it.
TEST_F(CutEffects, TheTearsPullsAsATable) {
    struct Case {
        vec2 first, second;
        double left, right;  // vec2 angles in the frog's frame
    };
    for (const Case c : {Case{{0, 10}, {0, -10}, 225, 45},  // the automatic kill
                         Case{{-10, 0}, {10, 0}, 270, 90},  // straight apart
                         Case{{10, 0}, {-10, 0}, 270, 90},  // given the other way round
                         Case{{-10, -10}, {10, 3}, 225, 90 - std::atan2(3, 10) / kDeg},
                         // A left pull pointing to the frog's right, at 80: no wrap past 360.
                         Case{{9.848, 1.736}, {20, 0}, 225, 90}}) {
        SCOPED_TRACE(c.first.toString() + " " + c.second.toString());
        for (double rotation : {0.0, 30.0, -60.0}) {
            // The same pulls turned with the frog give the same halves in its frame.
            // A pull in the frog's frame is that pull turned with the frog on the screen.
            const auto p =
                pb::FrogHit::pulls({c.first.rotate(rotation), c.second.rotate(rotation)}, rotation);
            const auto inFrame = [&](const vec2& v) {
                return std::fmod(360 + v.angle() + rotation, 360);
            };
            EXPECT_NEAR(inFrame(p[0]), c.left, 1e-6);
            EXPECT_NEAR(inFrame(p[1]), c.right, 1e-6);
        }
    }
}

TEST_F(CutEffects, TheFrogTearsApartTheEntrailsSwellAndBurstEvenInAPause) {
    auto tear =
        pb::FrogHit::create({.position = {160, 100}, .vectors = {vec2{0, 10}, vec2{0, -10}}});
    auto& entrails = tear.lock()->entrails();
    EXPECT_DOUBLE_EQ(entrails.scale.x, 0.25);
    EXPECT_EQ(childrenOf("deadAnimals"), 3u);
    pause(true);
    seconds(0.1);
    EXPECT_NEAR(entrails.scale.x, 0.625, 0.02);
    seconds(0.12);
    EXPECT_LT(entrails.scale.x, 1);
    seconds(0.1);
    EXPECT_TRUE(tear.expired());
    EXPECT_GT(particlesIn("blood"), 10u);
    pause(false);
    seconds(0.3);
    // The halves: left up-left, right down-right.
    ASSERT_EQ(childrenOf("deadAnimals"), 2u);
    const auto& left = *layer(pb::Layer::DeadAnimals).child(0);
    EXPECT_TRUE(left.isGroup());
}

}  // namespace
