/*
 * Checks the figure the player sees, both standing (Dovu) and kicked through the air (FlyingDovu),
 * by creating it on a real layer and reading back positions, scales and attachments. The fixture
 * prepares groups, a sprite sheet, sounds and particles, and writes the saved choice and badges
 * that the figures consult. Animation moves only when a test sends an EnterFrame event, so times
 * are exact counts of simulated frames. Tests destroy the figures they create, and one of them
 * verifies that this removes both the display objects and the frame listeners.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/Particles.h"
#include "game/Dovu.h"
#include "game/FlyingDovu.h"
#include "platform/KeyValueStore.h"
#include "scenes/Loading.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tessomar/ParticleEmitter.h"

namespace {

using pb::Dovu;
using pb::FlyingDovu;
using tessomar::vec2;

// GoogleTest builds a new fixture for each test, so the clock restarts at zero. TearDown runs
// before the members are destroyed, so the sprite cleanup still has a live runtime around it.
struct AvatarFixture : ::testing::Test {
    pbtest::TestRuntime rt;
    double time = 0;

    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        pb::setupSounds();
        tessomar::ParticleEmitter::setup({.particles = rt.app().config.particles});
    }
    void TearDown() override { tessomar::Sprite::tearDown(); }

    platform::Group& layer() { return rt.app().groups[pb::Layer::Level]; }
    // Advances the clock first, so the event carries the time at the end of the step together with
    // its length.
    void frame(double dt) {
        time += dt;
        rt.fw().bus.send(tessomar::EnterFrame{time, dt});
    }
    // Keeps three states apart: saved true, saved false, and no entry at all, which needs the key
    // erased rather than set to a value.
    void saveChoice(std::optional<bool> dovu) {
        if (dovu)
            rt.app().data().store("dovu", *dovu);
        else
            rt.app().data().erase("dovu");
    }
    // Creates the badges record on first use and retrieves it again, because the first lookup
    // found nothing to write to. The assignment goes straight into the stored record, so no second
    // store is needed, and indexing adds a missing badge while leaving earlier ones in place.
    void unlock(const char* badge) {
        auto badges = rt.app().data().retrieve("badges");
        if (!badges) {
            rt.app().data().store("badges", nlohmann::json::object());
            badges = rt.app().data().retrieve("badges");
        }
        (*badges)[badge]["unlocked"] = true;
    }
};

TEST_F(AvatarFixture, TheSavedChoiceGivesZididHerHairUnlessTheOptionSaysOtherwise) {
    struct Case {
        std::optional<bool> saved;
        std::optional<bool> option;
        bool hair;
    };
    // Without an option, a saved true removes the hair, while a saved false or no save gives it.
    // The last two rows pair a save with an option that demands the opposite result, and the
    // option wins both times.
    for (const auto& c : {Case{false, std::nullopt, true}, Case{true, std::nullopt, false},
                          Case{std::nullopt, std::nullopt, true}, Case{false, false, false},
                          Case{true, true, true}}) {
        saveChoice(c.saved);
        auto figure = Dovu::create(
            {.group = &layer(), .body = "empty", .head = "neutral", .zidid = c.option});
        EXPECT_EQ(figure->head->getAttachment("zidid") != nullptr, c.hair)
            << "saved " << (c.saved ? std::to_string(*c.saved) : "none") << ", option "
            << (c.option ? std::to_string(*c.option) : "none");
        figure->destroy();
        // The flyer is created without a zidid option, so it can be compared only in the rows
        // where the save decides.
        if (!c.option) {
            auto flyer = FlyingDovu::create({.group = &layer()});
            EXPECT_EQ(flyer->hair != nullptr, c.hair) << "the kicked figure follows the save";
            if (flyer->hair) {
                EXPECT_DOUBLE_EQ(flyer->hair->rotation, -30);
                EXPECT_DOUBLE_EQ(flyer->hair->scale.x, -1);
            }
            flyer->destroy();
        }
    }
}

TEST_F(AvatarFixture, TheMedalIsTheBestChallengeBadgeAndTheSwitchForcesGold) {
    EXPECT_EQ(Dovu::savedMedal(), std::nullopt);
    unlock("challenge_bronze");
    EXPECT_EQ(Dovu::savedMedal(), "bronze");
    // Bronze stays unlocked as well, so the gold result shows that the best badge is picked, not
    // the first one found.
    unlock("challenge_silver");
    unlock("challenge_all");
    EXPECT_EQ(Dovu::savedMedal(), "gold");

    auto figure = Dovu::create({.group = &layer(), .body = "weapons", .head = "success"});
    ASSERT_NE(figure->body->getAttachment("gold"), nullptr);
    EXPECT_TRUE(figure->body->getAttachment("gold")->isVisible);
    // Changing the body hides the medal but keeps it attached, which is why the next line can
    // still reach it.
    figure->setBody("fly");
    EXPECT_FALSE(figure->body->getAttachment("gold")->isVisible)
        << "the flying body has no place for it";
    figure->destroy();

    // With the badges emptied, gold can come only from the debug switch. The switch is turned off
    // again afterwards, or it would hide the result for the broken record.
    rt.app().data().store("badges", nlohmann::json::object());
    rt.app().config.debug.unlockBadges = true;
    EXPECT_EQ(Dovu::savedMedal(), "gold");
    rt.app().config.debug.unlockBadges = false;
    // A broken record is no medal, not a crash.
    rt.app().data().store("badges", nlohmann::json::array({1, 2}));
    EXPECT_EQ(Dovu::savedMedal(), std::nullopt);
}

TEST_F(AvatarFixture, AGroundShrinksTheFigureButKeepsItsOwnSize) {
    auto figure = Dovu::create(
        {.group = &layer(), .scale = 2, .ground = "rainbow", .body = "weapons", .head = "success"});
    EXPECT_DOUBLE_EQ(figure->groupScale, 1.3);
    EXPECT_DOUBLE_EQ(figure->group().xScale, 1.3);
    // The ground cancels the group's scale: at 1.3 its own scale has to be 1 / 1.3, about 0.769,
    // for a product of 1.
    EXPECT_NEAR(figure->ground->scale.x * figure->group().xScale, 1, 1e-12);
    EXPECT_DOUBLE_EQ(figure->ground->position.x, 7);
    // The argument multiplies the figure's groupScale instead of replacing it: 1.3 * 2 = 2.6.
    figure->setScale(2);
    EXPECT_DOUBLE_EQ(figure->group().yScale, 2.6);
    figure->destroy();
}

TEST_F(AvatarFixture, SetScaleKeepsTheMirrorOfCreationOnly) {
    auto created = Dovu::create({.group = &layer(), .reverse = true, .body = "empty"});
    EXPECT_DOUBLE_EQ(created->group().xScale, -1);
    created->setScale(1.5);
    EXPECT_DOUBLE_EQ(created->group().xScale, -1.5);

    auto turned = Dovu::create({.group = &layer(), .body = "empty"});
    // reverse() flips the current xScale but leaves isReversed false. setScale works out the sign
    // afresh from the creation setting, so the turn is lost at the next call, while the figure
    // created reversed goes from -1 to -1.5.
    turned->reverse();
    EXPECT_DOUBLE_EQ(turned->group().xScale, -1);
    EXPECT_FALSE(turned->isReversed);
    turned->setScale(1);
    EXPECT_DOUBLE_EQ(turned->group().xScale, 1) << "faces forward again";
    created->destroy();
    turned->destroy();
}

// The head travels from y = -46 up to -47 and back within one second. A quarter second gives
// -46.5, half a second -47, and an offset of 0.5 starts at -47.
TEST_F(AvatarFixture, TheHeadBobsOnceASecondAndTheOffsetStartsItAtTheTop) {
    auto figure =
        Dovu::create({.group = &layer(), .body = "empty", .head = "neutral", .hasPlan = true});
    auto late = Dovu::create(
        {.group = &layer(), .body = "empty", .head = "neutral", .animationOffset = 0.5});
    EXPECT_DOUBLE_EQ(figure->head->position.y, -46);
    EXPECT_DOUBLE_EQ(figure->tail->rotation, 10);
    EXPECT_DOUBLE_EQ(late->head->position.y, -47) << "highest point";
    for (int i = 0; i < 15; ++i) frame(1.0 / 60);  // 0.25 s
    EXPECT_NEAR(figure->head->position.y, -46.5, 1e-9);
    EXPECT_NEAR(figure->tail->rotation, 5, 1e-9);
    EXPECT_NEAR(figure->plan->position.y, -19, 1e-9);
    EXPECT_NEAR(late->head->position.y, -46.5, 1e-9) << "on its way down";
    for (int i = 0; i < 15; ++i) frame(1.0 / 60);
    EXPECT_NEAR(figure->head->position.y, -47, 1e-9);
    for (int i = 0; i < 30; ++i) frame(1.0 / 60);
    EXPECT_NEAR(figure->head->position.y, -46, 1e-6) << "back down after a second";

    auto slow = Dovu::create({.group = &layer(), .speed = 0.5, .body = "empty"});
    // 30 frames are 0.5 s, and at speed 0.5 that counts as 0.25 s of animation, hence the midpoint
    // -46.5.
    for (int i = 0; i < 30; ++i) frame(1.0 / 60);  // half a second at half pace
    EXPECT_NEAR(slow->head->position.y, -46.5, 1e-9);
    for (auto& f : {figure, late, slow}) f->destroy();
}

TEST_F(AvatarFixture, DestroyTakesTheFigureOffTheScreenAndStopsListening) {
    const auto listeners = rt.fw().bus.listenerCount<tessomar::EnterFrame>();
    const auto before = layer().numChildren();
    // Turns on the optional parts together, so the counts taken before creation also cover what
    // the ground, plan, badges and glitch add.
    auto figure = Dovu::create({.position = vec2{50, 60},
                                .group = &layer(),
                                .ground = "thunder",
                                .body = "weapons",
                                .head = "fail",
                                .hasPlan = true,
                                .hasBadges = true,
                                .glitch = true,
                                .visible = false});
    EXPECT_FALSE(figure->group().isVisible);
    EXPECT_DOUBLE_EQ(figure->group().x, 50);
    EXPECT_GT(rt.fw().bus.listenerCount<tessomar::EnterFrame>(), listeners);
    figure->destroy();
    EXPECT_EQ(layer().numChildren(), before);
    EXPECT_EQ(rt.fw().bus.listenerCount<tessomar::EnterFrame>(), listeners);
    frame(0.1);  // nothing left to call
}

TEST_F(AvatarFixture, TheKickedFigureLandsPastItsEndAndBleedsBesideIt) {
    struct Case {
        double startX, endX;
        double landedX, xScale;
    };
    // The figure comes to rest 10 beyond endX in its direction of travel: 125 - 10 = 115 going
    // left, 180 + 10 = 190 going right, where it is also mirrored.
    for (const auto& c : {Case{400, 125, 115, 1}, Case{10, 180, 190, -1}}) {
        auto flyer = FlyingDovu::create({.group = &layer(),
                                         .startX = c.startX,
                                         .endX = c.endX,
                                         .floorY = 160,
                                         .ceilY = 100,
                                         .bloodGroup = &layer()});
        EXPECT_FALSE(flyer->group().isVisible) << "hidden until start";
        // Half a second passes before start(), so the flight times below count from start() and
        // not from creation.
        frame(0.5);
        EXPECT_DOUBLE_EQ(flyer->group().x, c.startX) << "still until start";
        flyer->start();
        EXPECT_TRUE(flyer->group().isVisible);
        EXPECT_TRUE(flyer->shadow->isVisible);
        EXPECT_DOUBLE_EQ(flyer->group().xScale, c.xScale);
        for (int i = 0; i < 45; ++i) frame(1.0 / 60);  // 0.75 s: the top of the arc
        EXPECT_NEAR(flyer->group().y, 100, 1e-9);
        // The top of the arc lies halfway across: 262.5 for the first case and 95 for the second.
        EXPECT_NEAR(flyer->group().x, (c.startX + c.endX) / 2, 1e-9);
        // The shadow lies 5 below floorY, at 165, and the body ends at the same height.
        EXPECT_NEAR(flyer->shadow->position.y, 165, 1e-9);
        // Counted in mid-flight, so the later increase comes from the landing and not from
        // creating the flyer.
        const auto children = layer().numChildren();
        for (int i = 0; i < 48; ++i) frame(1.0 / 60);  // 1.55 s: dead, head knocking
        EXPECT_DOUBLE_EQ(flyer->group().x, c.landedX);
        EXPECT_DOUBLE_EQ(flyer->group().y, 165);
        EXPECT_EQ(flyer->body->animation, "dead");
        EXPECT_EQ(flyer->head->animation, "dead");
        EXPECT_LT(flyer->head->rotation, 0);
        EXPECT_GT(layer().numChildren(), children) << "the blood emitter";
        // Brings the total to 123 frames, or 2.05 s, by which time the head has stopped knocking.
        for (int i = 0; i < 30; ++i) frame(1.0 / 60);
        EXPECT_DOUBLE_EQ(flyer->head->rotation, 0) << "settled";
        EXPECT_DOUBLE_EQ(flyer->tail->rotation, -40);
        EXPECT_NEAR(flyer->shadow->position.x, c.endX, 1e-9) << "the shadow stays where it landed";
        flyer->destroy();
    }
}

}  // namespace
