// The kill lessons' own beats: the raccoon's arrow and cut line, the held
// chainsaw, the skunk's clouds, the bird's held sound and the cut's stroke.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "sfx/ChainsawHit.h"
#include "sfx/FartClouds.h"
#include "sfx/Stroke.h"
#include "src/tutorials/LessonWorld.h"
#include "tutorials/CutLessons.h"
#include "tutorials/TapLessons.h"

namespace {

using tessomar::vec2;

struct KillLessons : pbtest::LessonWorld {};

double turnBetween(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360);
    return std::min(d, 360 - d);
}

// Each pass draws a direction more than 90° away from the last; the cut runs
// along it, centred 25 below the raised puppet; OK waits for the second pass.
TEST_F(KillLessons, TheRaccoonsArrowTurnsEveryPassAndTheCutFollowsIt) {
    open("raccoon");
    auto& raccoon = as<pb::RaccoonTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    double previous = 0;
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        toPassTime(0.05);
        EXPECT_GT(turnBetween(raccoon.direction, previous), 90);
        previous = raccoon.direction;
        ASSERT_NE(raccoon.arrow(), nullptr);
        EXPECT_NEAR(raccoon.arrow()->rotation, raccoon.direction - 90, 1e-9);
        toPassTime(1.05);
        const vec2 centre = (raccoon.lineStart + raccoon.lineEnd) * 0.5;
        EXPECT_NEAR(centre.x, 158, 1e-9);
        EXPECT_NEAR(centre.y, 64 + 25, 1e-9);
        const vec2 along = raccoon.lineEnd - raccoon.lineStart;
        EXPECT_NEAR(along.length(), 75, 1e-9);
        EXPECT_NEAR(turnBetween(90 - along.angle(), raccoon.direction + 20), 0, 1e-6);
        toPassTime(2.3);
        EXPECT_EQ(raccoon.okButton().visible(), pass > 0);
        toNextPass();
    }
}

TEST_F(KillLessons, TheNextDirectionDiffersByMoreThanNinetyDegreesBothWaysRound) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> degrees(0, 360);
    int previous = 0;
    for (int i = 0; i < 200; ++i) {
        const int next =
            pb::RaccoonTutorial::nextDirection(previous, [&] { return degrees(random); });
        const int d = std::abs(next - previous);
        ASSERT_GT(d, 90);
        ASSERT_GT(360 - d, 90);
        previous = next;
    }
    // 359 after 0 lies 1° away round the other side: drawn again.
    int calls = 0;
    EXPECT_EQ(pb::RaccoonTutorial::nextDirection(0, [&] { return ++calls == 1 ? 359 : 180; }), 180);
}

// The cut's gesture angle runs from +x to +y; the vectors' angle from +y to +x.
TEST_F(KillLessons, TheCutsStrokeAngleConvertsBetweenTheTwoConventions) {
    for (const vec2 s : {vec2{60, -20}, vec2{0, 10}, vec2{-50, 25}, vec2{-20, -60}, vec2{10, 0}}) {
        const double gesture = std::atan2(s.y, s.x) * 180 / M_PI;
        EXPECT_NEAR(turnBetween(90 - s.angle(), gesture), 0, 1e-9) << s.toString();
        EXPECT_NEAR(turnBetween(pb::Stroke::between({0, 0}, s).angle, gesture), 0, 1e-9);
    }
}

// The chainsaw runs only during the hold; closing mid-hold stops it at once.
TEST_F(KillLessons, TheTortoisesChainsawRunsOnlyDuringTheHold) {
    for (const bool closeMidHold : {false, true}) {
        SCOPED_TRACE(closeMidHold);
        open("tortoise");
        auto& tortoise = as<pb::TortoiseTutorial>();
        ASSERT_NO_FATAL_FAILURE(toFirstPass());
        toPassTime(1.0);
        EXPECT_EQ(pb::ChainsawHit::running(), 0);
        toPassTime(1.1);
        EXPECT_EQ(pb::ChainsawHit::running(), 1);
        EXPECT_EQ(tortoise.animal().animation.value_or(""), "hit");
        if (closeMidHold) {
            lesson->actionPerformed();
            EXPECT_EQ(pb::ChainsawHit::running(), 0);
        } else {
            toPassTime(1.85);
            EXPECT_EQ(pb::ChainsawHit::running(), 0);
            EXPECT_EQ(tortoise.animal().animation.value_or(""), "dead");
        }
        lesson->destroy();
        EXPECT_EQ(pb::ChainsawHit::motor(), nullptr);
    }
}

// The clouds start with the fart and stop as the circle starts; closing
// before then stops them, clears the particles and takes the stink clouds.
TEST_F(KillLessons, TheSkunksCloudsStopAtTheCircleOrWhenTheWindowCloses) {
    for (const bool closeEarly : {false, true}) {
        SCOPED_TRACE(closeEarly);
        open("skunk");
        auto& skunk = as<pb::SkunkTutorial>();
        ASSERT_NO_FATAL_FAILURE(toFirstPass());
        toPassTime(1.02);
        ASSERT_NE(skunk.clouds(), nullptr);
        EXPECT_TRUE(skunk.clouds()->farting());
        toPassTime(2.0);
        EXPECT_GT(lesson->rogueElements().size(), 1u);  // the controller and its stink clouds
        if (closeEarly) {
            lesson->actionPerformed();
            EXPECT_EQ(skunk.clouds(), nullptr);
            EXPECT_TRUE(lesson->rogueElements().empty());
            EXPECT_EQ(particlesIn("fartClouds") + particlesIn("level"), 0u);
        } else {
            toPassTime(2.15);
            EXPECT_EQ(skunk.clouds(), nullptr);
            EXPECT_EQ(skunk.animal().animation.value_or(""), "hit");
            toPassTime(2.7);
            EXPECT_FALSE(skunk.animal().isVisible);  // hanged
        }
        lesson->destroy();
        purge();
    }
}

// The bird's hit sound starts with the first hit and stops at its death.
TEST_F(KillLessons, TheBirdHoldsItsHitSoundFromTheFirstHitToItsDeath) {
    open("bird");
    auto& bird = as<pb::BirdTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(1.2);
    ASSERT_NE(bird.hitSound(), nullptr);
    EXPECT_TRUE(bird.hitSound()->isPlaying());
    toPassTime(1.5);
    EXPECT_EQ(bird.hitSound(), nullptr);
    EXPECT_EQ(bird.bird().opacity, 0);
    toPassTime(1.69);
    const auto flying = bird.bird().position;
    EXPECT_LT(flying.x, 150);  // it flies on unseen
}

}  // namespace
