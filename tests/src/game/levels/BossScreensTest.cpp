// The two bosses drawn off-screen on their own stages through their fights:
// the wildboar drilled, angry, flung up and at its final drilling; the bear
// with its helmet and a falling hive, beaten under its bees, falling onto the
// centre and bleeding at its end. The pictures are kept in the build folder's
// screenshots to be looked at.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "App.h"
#include "BossStage.h"
#include "game/animals/Bear.h"
#include "game/animals/Wildboar.h"
#include "support/Pictures.h"

namespace {

using nlohmann::json;
using pb::AnimalPhase;
using pbtest::BossStage;

void picture(BossStage& s, const std::string& name) {
    std::string error;
    auto px = s.rt.screenshot(name, error);
    ASSERT_TRUE(px) << error;
    EXPECT_GT(pbtest::differingSamples(*px), 100) << name;
    EXPECT_TRUE(pbtest::keepScreenshot(*px, name, error)) << error;
}

template <class Done>
void until(BossStage& s, Done done, double seconds = 10) {
    for (int i = 0; i < seconds * 60 && !done(); ++i) s.frames(1);
}

json wave(double health, bool finish) {
    return {{"type", "simple"},   {"health", health},      {"finish", finish},
            {"bossDelay", 0.1},   {"bossSpeed", 1},        {"helmet", "viking"},
            {"hives", {0, 0.5}},  {"hiveSpeed", {60, 80}}, {"animals", json::array({{{"fox", 1}}})},
            {"animalDelay", 0.5}, {"animalSpeed", 1}};
}

TEST(BossScreens, TheWildboarThroughItsFight) {
    BossStage s;
    s.start(json::array({wave(4, false), wave(2, true)}));
    ASSERT_TRUE(s.bossOut());
    auto boar = s.bossAs<pb::Wildboar>();
    boar->hit();
    boar->hit();
    s.frames(2);
    ASSERT_NO_FATAL_FAILURE(picture(s, "wildboar_drilled.png"));
    s.beat();
    s.frames(10);
    ASSERT_EQ(boar->phase, AnimalPhase::Angry);
    ASSERT_NO_FATAL_FAILURE(picture(s, "wildboar_angry.png"));
    s.minions(true);
    ASSERT_TRUE(s.bossOut(8));
    s.beat();
    s.frames(20);
    ASSERT_EQ(boar->phase, AnimalPhase::Flying);
    ASSERT_NO_FATAL_FAILURE(picture(s, "wildboar_flung.png"));
    until(s, [&] { return boar->phase == AnimalPhase::Falling && boar->position.y > 60; });
    ASSERT_NO_FATAL_FAILURE(picture(s, "wildboar_falling.png"));
    until(s, [&] { return boar->phase == AnimalPhase::Finish; });
    for (int i = 0; i < 12; ++i) boar->hit();
    s.frames(2);
    ASSERT_NO_FATAL_FAILURE(picture(s, "wildboar_finish.png"));
    s.beat();
    s.seconds(2.6);
    ASSERT_NO_FATAL_FAILURE(picture(s, "wildboar_dead.png"));
}

TEST(BossScreens, TheBearThroughItsFight) {
    BossStage s("stageSnowyWinter", 15, "bear");
    s.start(json::array({wave(2, false), wave(1, true)}));
    ASSERT_TRUE(s.bossOut());
    auto bear = s.bossAs<pb::Bear>();
    s.seconds(1.3);  // the first hive falls into view
    bear->hit();
    s.frames(4);
    ASSERT_NO_FATAL_FAILURE(picture(s, "bear_helmet_hive.png"));
    bear->hit();
    s.frames(12);
    ASSERT_NO_FATAL_FAILURE(picture(s, "bear_beaten.png"));
    s.minions(true);
    ASSERT_TRUE(s.bossOut(8));
    bear->hit();
    until(s, [&] { return bear->phase == AnimalPhase::Falling && bear->position.y > 40; });
    ASSERT_NO_FATAL_FAILURE(picture(s, "bear_falling.png"));
    until(s, [&] { return bear->phase == AnimalPhase::Stomping; });
    s.seconds(1.2);  // the rain of hives
    ASSERT_NO_FATAL_FAILURE(picture(s, "bear_stomping.png"));
    while (bear->hp > 0) bear->hit();
    s.seconds(3.5);
    ASSERT_NO_FATAL_FAILURE(picture(s, "bear_dying.png"));
    s.seconds(1.5);
    ASSERT_NO_FATAL_FAILURE(picture(s, "bear_bleeding.png"));
}

}  // namespace
