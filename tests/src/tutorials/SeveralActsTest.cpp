// The lessons in several acts and the boss lessons: the beats that set them
// apart from the common pattern.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "game/SpeedCounter.h"
#include "game/items/Creatures.h"
#include "hud/Thermometer.h"
#include "hud/WoodText.h"
#include "sfx/ChainsawHit.h"
#include "src/tutorials/LessonWorld.h"
#include "tessomar/Text.h"
#include "tutorials/ActLessons.h"
#include "tutorials/BossLessons.h"

namespace {

using pb::Tutorial;
using tessomar::vec2;

struct SeveralActs : pbtest::LessonWorld {
    vec2 handAt() { return lesson->hand(Tutorial::Hand::Right).position; }
    vec2 local(const vec2& p) {
        const auto at = lesson->group->localToContent({p.x, p.y});
        return {at.x, at.y};
    }
};

// An entry due at the loop's length runs once per pass, before the restart.
TEST_F(SeveralActs, AnEntryAtTheLoopsLengthRunsOncePerPass) {
    struct Counter : tessomar::Object, tessomar::Actionable {
        int marks = 0, starts = 0;
        void mark(const tessomar::TimelineCall&) { ++marks; }
        void start(const tessomar::TimelineCall&) { ++starts; }
        const tessomar::ActionTable& actions() const override {
            static const tessomar::ActionTable table{{"mark", &Counter::mark},
                                                     {"start", &Counter::start}};
            return table;
        }
    };
    auto counter = tessomar::Object::make<Counter>();
    auto player = tessomar::TimelinePlayer::create(
        {.timeline =
             tessomar::makeTimeline({{.action = "start", .at = 0}, {.action = "mark", .at = 1.0}}),
         .target = std::weak_ptr<tessomar::Actionable>(counter),
         .loop = true,
         .duration = 1.0});
    player->play();
    for (int f = 0; f < 3 * 60 + 30; ++f) player->enterFrame(1.0 / 60);
    EXPECT_EQ(counter->marks, 3);
    EXPECT_EQ(counter->starts, 4);
    player->destroy();
    counter->destroy();
}

// Each act brings its own kind from below; the chainsaw runs only while the
// rabbit is held; OK comes at the pass's last instant.
TEST_F(SeveralActs, NewGesturesChangesItsKindEachActAndHoldsOnlyTheRabbit) {
    open("new_gestures");
    auto& lessonActs = as<pb::NewGesturesTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    for (const auto& [t, kind] : {std::pair{0.05, "fox"}, {3.02, "rabbit"}, {6.02, "tortoise"}}) {
        toPassTime(t);
        EXPECT_EQ(lessonActs.kind(), kind);
        EXPECT_EQ(lessonActs.animal().spriteSet, kind);
        EXPECT_LT(lessonActs.animalGroup().rotation, 5);  // rising, never in the last act's pose
    }
    toNextPass();
    EXPECT_TRUE(lesson->okButton().visible());
    toPassTime(4.0);
    EXPECT_EQ(pb::ChainsawHit::running(), 0);
    toPassTime(4.1);
    EXPECT_EQ(pb::ChainsawHit::running(), 1);
    lesson->actionPerformed();  // mid-hold: it runs on through the slide-out
    EXPECT_EQ(pb::ChainsawHit::running(), 1);
    stepSeconds(0.5);
    lesson->destroy();
    EXPECT_EQ(pb::ChainsawHit::running(), 0);
}

// The gauge eases up with each kill and sinks after the miss; the title is
// the lesson's own.
TEST_F(SeveralActs, TheSpeedrunGaugeEasesUpWithEachKillAndSinksAfterTheMiss) {
    open("speedrun", {.levelId = 1});
    auto& speedrun = as<pb::SpeedrunTutorial>();
    EXPECT_NE(speedrun.levelIdText().lines().at(0)->shownText().find("Speedrun"),
              std::string::npos);
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    auto& arrow = *speedrun.counter().arrow;
    double last = arrow.rotation;
    for (const auto& [t, target] : {std::pair{1.15, -72.0}, {2.45, -54.0}, {3.45, -36.0}}) {
        toPassTime(t);
        EXPECT_NEAR(speedrun.counter().targetRotation, target, 1e-9);
        EXPECT_LT(arrow.rotation, target);  // easing, not jumping
        EXPECT_GE(arrow.rotation, last);
        last = arrow.rotation;
    }
    toPassTime(4.45);
    EXPECT_EQ(speedrun.check().animation.value_or(""), "fail");
    EXPECT_FALSE(lesson->rogueElements().empty());  // the mistake mark
    toPassTime(4.55);
    EXPECT_NEAR(speedrun.counter().targetRotation, -90, 1e-9);
    const double high = arrow.rotation;
    toPassTime(6.9);
    EXPECT_LT(arrow.rotation, high);
}

// The rabbits are cut in the order 3, 2, 1; one not yet cut stays where it is
// when the window closes.
TEST_F(SeveralActs, TheNinjaRabbitsAreCutThreeTwoOneAndFreezeOnClose) {
    open("rabbit_ninja");
    auto& ninja = as<pb::RabbitNinjaTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(3.25);
    EXPECT_FALSE(ninja.rabbit(3).isVisible);
    EXPECT_TRUE(ninja.rabbit(2).isVisible);
    EXPECT_TRUE(ninja.rabbit(1).isVisible);
    lesson->actionPerformed();
    const auto frozen = ninja.rabbit(2).position;
    stepSeconds(0.3);
    EXPECT_EQ(ninja.rabbit(2).position, frozen);
    open("rabbit_ninja");
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(3.55);
    EXPECT_FALSE(as<pb::RabbitNinjaTutorial>().rabbit(2).isVisible);
    EXPECT_TRUE(as<pb::RabbitNinjaTutorial>().rabbit(1).isVisible);
    toPassTime(3.65);
    EXPECT_FALSE(as<pb::RabbitNinjaTutorial>().rabbit(1).isVisible);
}

// Twelve taps with the held drill sound; later passes rise injured.
TEST_F(SeveralActs, TheWildboarTapsTwelveTimesAndRisesInjuredFromTheSecondPass) {
    open("wildboar");
    auto& boar = as<pb::WildboarTutorial>();
    ASSERT_NE(boar.sign(), nullptr);
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(0.1);
    EXPECT_EQ(boar.animal().animation.value_or(""), "idle");
    toPassTime(1.1);
    ASSERT_NE(boar.hitSound(), nullptr);
    EXPECT_EQ(boar.animal().animation.value_or(""), "hit1");
    toPassTime(2.0);
    EXPECT_EQ(boar.animal().animation.value_or(""), "hit2");
    toPassTime(3.35);
    EXPECT_EQ(boar.animal().animation.value_or(""), "hit3");
    toPassTime(3.45);
    EXPECT_EQ(boar.hitSound(), nullptr);
    EXPECT_EQ(boar.animal().animation.value_or(""), "angry");
    toNextPass();
    EXPECT_EQ(boar.animal().animation.value_or(""), "injured");
    EXPECT_EQ(boar.animal().getAttachment("sweat"), nullptr);
}

// The eyes go round with the hand; the fourth circle is silent.
TEST_F(SeveralActs, TheSnakesEyesCircleWithTheHand) {
    open("snake");
    auto& snake = as<pb::SnakeTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    for (const double t : {1.2, 1.75, 2.4, 2.9}) {
        toPassTime(t);
        const double p = std::fmod(lesson->timeline()->time() - 1.1, 0.5) / 0.5;
        const auto eyes = pb::SnakeTutorial::eyesAt(360 * p);
        EXPECT_NEAR(snake.eyes().position.x, eyes.x, 1e-6);
        const auto hand = local(vec2(170, 65) + vec2(0, 40).rotate(360 * p));
        EXPECT_NEAR(handAt().x, hand.x, 1e-6);
        EXPECT_NEAR(handAt().y, hand.y, 1e-6);
        EXPECT_TRUE(snake.eyes().isVisible);
    }
    toPassTime(3.15);
    EXPECT_FALSE(snake.eyes().isVisible);
    EXPECT_EQ(snake.animal().animation.value_or(""), "dizzy");
}

// From 1.1 s to 4.9 s the hand stands where the eyes were 0.2 s before.
TEST_F(SeveralActs, TheFollowingHandTrailsTheEyesByAFifthOfASecond) {
    open("snake_follow");
    auto& snake = as<pb::SnakeFollowTutorial>();
    EXPECT_NEAR(snake.timeline()->duration(), 6.1, 1e-9);
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(0.95);
    std::deque<double> angles;  // the eyes' angle of each frame
    while (snake.timeline()->time() < 4.9) {
        step();
        angles.push_back(snake.eyesAngle);
        if (snake.timeline()->time() < 1.32) continue;
        const double before = angles[angles.size() - 13];
        const auto expected = local(pb::SnakeFollowTutorial::kHandCentre +
                                    vec2(0, pb::SnakeFollowTutorial::kHandRadius).rotate(before));
        ASSERT_NEAR(handAt().x, expected.x, 1e-6) << snake.timeline()->time();
        ASSERT_NEAR(handAt().y, expected.y, 1e-6) << snake.timeline()->time();
    }
    EXPECT_NEAR(snake.eyesAngle, -27, 1e-6);
}

// One path for every pass and every window of the run: 19 points on the
// circle, then the centre.
TEST_F(SeveralActs, TheTicklePathIsDrawnOnceAndShared) {
    pb::ArmadilloTutorial::forgetTicklePath();
    const auto path = pb::ArmadilloTutorial::ticklePath();
    ASSERT_EQ(path.size(), 20u);
    EXPECT_EQ(path.back(), vec2(162, 98));
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        EXPECT_NEAR((path[i] - vec2(162, 98)).length(), 15, 1e-9);
    // Each pass starts its clock at 0: the same frame of every pass sees the same hand.
    std::vector<vec2> seen;
    for (int window = 0; window < 2; ++window) {
        open("armadillo");
        ASSERT_NO_FATAL_FAILURE(toFirstPass());
        for (int pass = 0; pass < 2; ++pass) {
            toPassTime(1.65);
            seen.push_back(handAt() - local({0, 0}));
            toNextPass();
        }
    }
    for (const auto& at : seen) {
        EXPECT_NEAR(at.x, seen.front().x, 1e-9);
        EXPECT_NEAR(at.y, seen.front().y, 1e-9);
    }
    EXPECT_EQ(pb::ArmadilloTutorial::ticklePath(), path);
}

// The first hold passes the threshold and cools down; the second boils over
// exactly as the mistake shows.
TEST_F(SeveralActs, TheOverheatLessonLetsGoInTimeThenBoilsOver) {
    open("armadillo_overheat");
    auto& heat = as<pb::ArmadilloOverheatTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(2.5);
    EXPECT_GT(heat.heat, 0.56);
    EXPECT_EQ(heat.animal().getAttachment("steam"), nullptr);
    toPassTime(3.0);
    EXPECT_GE(heat.heat, 0.7);
    EXPECT_NE(heat.animal().getAttachment("steam"), nullptr);
    toPassTime(3.2);
    EXPECT_EQ(heat.animal().getAttachment("steam"), nullptr);
    EXPECT_EQ(pb::ChainsawHit::running(), 0);
    toPassTime(7.6);
    EXPECT_LT(heat.heat, 1);
    EXPECT_TRUE(lesson->rogueElements().empty());
    toPassTime(7.66);
    EXPECT_EQ(heat.heat, 0);
    EXPECT_EQ(heat.animal().animation.value_or(""), "laugh");
    EXPECT_FALSE(lesson->rogueElements().empty());  // the mistake mark
    EXPECT_EQ(heat.check().animation.value_or(""), "fail");
}

// Closing while the hive falls hides it and takes the bees at once.
TEST_F(SeveralActs, ClosingTheBearLessonWhileTheHiveFallsTakesHiveAndBees) {
    open("bear");
    auto& bear = as<pb::BearTutorial>();
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(1.0);
    EXPECT_TRUE(bear.hive().isVisible);
    ASSERT_NE(bear.bees(), nullptr);
    EXPECT_GT(bear.hive().getWorldCoordinates().y, -30);
    lesson->actionPerformed();
    EXPECT_FALSE(bear.hive().isVisible);
    EXPECT_EQ(bear.bees(), nullptr);
    open("bear");
    ASSERT_NO_FATAL_FAILURE(toFirstPass());
    toPassTime(1.85);
    EXPECT_FALSE(as<pb::BearTutorial>().hive().isVisible);
    EXPECT_EQ(as<pb::BearTutorial>().animal().getAttachment("helmet_war"), nullptr);
    EXPECT_GE(lesson->rogueElements().size(), 2u);  // the flung helmet and hive
    lesson->actionPerformed();
    EXPECT_TRUE(lesson->rogueElements().empty());
}

}  // namespace
