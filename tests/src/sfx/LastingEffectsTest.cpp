// The controllers an owner keeps (chainsaw, tears, stink clouds) and the
// lasting sequences (machine explosion, hanging rope): their schedules, the
// shared motor and badge count, the cloud cap, and that each leaves the
// tracker when its owner ends it or the scene changes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "config/Game.h"
#include "game/GameEvents.h"
#include "sfx/ArmadilloTears.h"
#include "sfx/ChainsawHit.h"
#include "sfx/FartCloud.h"
#include "sfx/FartClouds.h"
#include "sfx/MachineExplosion.h"
#include "sfx/RopeHanging.h"
#include "support/EffectsWorld.h"

namespace {

using pb::ChainsawHit;
using tessomar::vec2;

// Collects the id of each badge unlocked on the bus, so that a test can count repeated unlocks as
// well as the first.
struct LastingEffects : pbtest::EffectsWorld {
    std::vector<std::string> badges;
    // Declared after badges, so it is destroyed before the vector that its handler writes to.
    tessomar::Subscription badgeEvents = rt.fw().bus.on<pb::UnlockBadge>(
        [this](const pb::UnlockBadge& e) { badges.push_back(e.id); });

    // Returns a chainsaw that is already running. The running count and the motor are shared by
    // all chainsaws, so a test that leaves one running would skew both; the caller has to stop or
    // destroy it.
    std::shared_ptr<ChainsawHit> heldChainsaw(vec2 at = {100, 100}) {
        auto c = ChainsawHit::create({});
        c->start({.position = at});
        return c;
    }
};

TEST_F(LastingEffects, FiveChainsawsAtOnceUnlockTheBadgeOnceAndAgainAfterDroppingBelow) {
    std::vector<std::shared_ptr<ChainsawHit>> saws;
    for (int i = 0; i < 5; ++i) saws.push_back(heldChainsaw());
    // The badge comes at the start that brings the count to five, not at a later frame: nothing
    // advances the clock in this test.
    EXPECT_EQ(badges, std::vector<std::string>{"chainsaw"});
    saws.push_back(heldChainsaw());
    EXPECT_EQ(badges.size(), 1u) << "a sixth adds no second badge";
    // Six are running, so two stops bring the count to four. The next start then crosses from four
    // to five again, which is what earns the second badge.
    saws.back()->stop();
    saws[0]->stop();
    EXPECT_EQ(ChainsawHit::running(), 4);
    saws[0]->start({});
    EXPECT_EQ(badges.size(), 2u) << "back to five";
    saws[0]->start({});
    EXPECT_EQ(ChainsawHit::running(), 5) << "start on a running chainsaw does nothing";
    // The last chainsaw was stopped above and is destroyed here as well. Its destroy must not
    // lower the count a second time, or the total would end at -1 instead of 0.
    for (auto& s : saws) s->destroy();
    EXPECT_EQ(ChainsawHit::running(), 0);
}

TEST_F(LastingEffects, OneMotorForOverlappingHoldsStopsWithTheLastAndIsPannedByTheNewest) {
    auto first = heldChainsaw({0, 100});
    frames(1);
    ASSERT_EQ(playing("chainsaw_hit").size(), 1u);
    // The first hold is at the left edge and this one at the right. A pan of 1 therefore shows
    // that the shared sound moved to the newer hold instead of staying with the one that began it.
    auto second = heldChainsaw({320, 100});
    frames(1);
    ASSERT_EQ(playing("chainsaw_hit").size(), 1u) << "one shared motor";
    EXPECT_NEAR(panOf(playing("chainsaw_hit")[0]), 1, 1e-6);
    // The older hold ends first: the motor has to outlive the chainsaw that started it for as long
    // as another one is running.
    first->destroy();
    frames(1);
    EXPECT_EQ(playing("chainsaw_hit").size(), 1u);
    EXPECT_TRUE(ChainsawHit::motor());
    second->stop();
    EXPECT_FALSE(ChainsawHit::motor());
    // The motor is gone as soon as the last hold stops, while its sound is given a second to fall
    // silent.
    seconds(1);
    EXPECT_TRUE(playing("chainsaw_hit").empty());
    second->destroy();
}

TEST_F(LastingEffects, ChainsawSparksZoomOnTheAnimalAndTheEmittersFollowTheFinger) {
    auto saw = ChainsawHit::create({.animalType = "armadillo"});
    saw->start({.position = {100, 100}, .rotation = 10});
    ASSERT_EQ(saw->sparks().size(), 3u);
    // Spark positions are offsets within the sparks group. This one stays (2, 10) wherever the
    // chainsaw is held, because the group carries the position and the rotation.
    EXPECT_EQ(saw->sparks()[0]->position, vec2(2, 10));
    // The second point places the sparks group, so its x becomes 120 and not the 130 of the first
    // point.
    saw->updatePosition({130, 90}, {120, 80}, 20);
    EXPECT_EQ(saw->sparksGroup()->x, 120);
    EXPECT_EQ(saw->sparksGroup()->rotation, 20);
    // Spark 1 starts zooming after 0.05 s, up to twice its size at 0.15 s.
    pause(true);
    seconds(0.15);
    EXPECT_NEAR(saw->sparks()[0]->scale.x, 2, 0.26) << "the sparks keep turning in a pause";
    saw->destroy();
    EXPECT_EQ(childrenOf("blood") > 0, true);  // the particles already out live on
}

TEST_F(LastingEffects, AChainsawsSparksStandWhereTheKindsTableSays) {
    // A kind given sparks in its table has them, with no change to the saw.
    rt.app().config.game.wolf.chainsawSparks = {{1, 2}, {3, 4}};
    // A kind without sparks and a kind that does not exist both give an empty list, and the
    // chainsaw must still start, run and be destroyed with it.
    const struct {
        const char* kind;
        std::vector<vec2> sparks;
    } cases[] = {{"tortoise", {{4, 7}, {-2, 10}, {6, 13}}},
                 {"armadillo", {{2, 10}, {-4, 13}, {4, 16}}},
                 {"wolf", {{1, 2}, {3, 4}}},
                 {"fox", {}},
                 {"noSuchKind", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto saw = ChainsawHit::create({.animalType = c.kind});
        saw->start({.position = {100, 100}});
        std::vector<vec2> at;
        for (const auto& spark : saw->sparks()) at.push_back(spark->position);
        EXPECT_EQ(at, c.sparks);
        seconds(0.3);  // the zoom timelines run over however many there are
        saw->destroy();
    }
}

TEST_F(LastingEffects, AHandheldChainsawMakesOnlyItsBeep) {
    // The handheld look replaces the effect as a whole: it has a sound of its own and creates no
    // sparks, so code that reads sparks() has to cope with an empty list.
    auto saw = ChainsawHit::create({.lcdHandheld = true});
    saw->start({.position = {100, 100}});
    frames(1);
    EXPECT_EQ(playing("lcd_chainsaw_hit").size(), 1u);
    EXPECT_TRUE(saw->sparks().empty());
    saw->destroy();
}

TEST_F(LastingEffects, TearsFollowTheEyesAndStartAndStopOnce) {
    auto tears = pb::ArmadilloTears::create({.offset = {1, 0}});
    tears->update({.position = {100, 100}, .rotation = 90});
    const auto& left = *tears->emitter(0).emitter;
    // (-4.5 + 1, -17) turned 90° clockwise is (17, -3.5).
    EXPECT_NEAR(left.x, 117, 1e-9);
    EXPECT_NEAR(left.y, 96.5, 1e-9);
    // With the animal turned by 90° the left emitter stands at 0 and the right one at 90, so the
    // two eyes spray a quarter turn apart.
    EXPECT_NEAR(left.rotation, 0, 1e-9);
    EXPECT_NEAR(tears->emitter(1).emitter->rotation, 90, 1e-9);
    // Starts are not counted: after two of them a single stop is enough to end the tears.
    tears->start();
    tears->start();
    EXPECT_TRUE(tears->running());
    tears->stop();
    EXPECT_FALSE(tears->running());
    tears->destroy();
}

// The skunk's clouds: 0.75 s of its clock before the first, then one per
// 0.05 s, never more than 32 alive.
TEST_F(LastingEffects, FartScheduleAndTheCapOfThirtyTwoClouds) {
    auto skunk = pb::FartClouds::create({.position = {50, 150}});
    seconds(0.7);
    EXPECT_EQ(pb::FartCloud::alive(), 0);
    // This makes 0.95 s in all, 0.2 s past the delay of 0.75 s; at one cloud per 0.05 s that is
    // four.
    seconds(0.25);
    EXPECT_NEAR(pb::FartCloud::alive(), 4, 1) << "0.2 s of clouds at 20 a second";
    pause(true);
    seconds(1);
    const int paused = pb::FartCloud::alive();
    EXPECT_NEAR(paused, 4, 1) << "the clock stands still in a pause";
    pause(false);
    // Three more seconds ask for about 60 clouds, far over the cap. The oldest is then about 3.2 s
    // old and has not ended yet, so the count stands at exactly 32.
    seconds(3);
    EXPECT_EQ(pb::FartCloud::alive(), pb::FartCloud::kMaxClouds);
    // At the cap create returns an expired pointer, so a caller has to check it before locking.
    EXPECT_TRUE(pb::FartCloud::create().expired()) << "a request over the cap makes nothing";
    EXPECT_EQ(pb::FartCloud::alive(), 32);
    // Without this stop the skunk would fill the places of clouds that end. Two seconds later the
    // oldest are about 5.2 s old, so the count has dropped and a new request succeeds.
    skunk->stop();
    // The first clouds end 4.5 s after they appeared; new ones may come again.
    seconds(2);
    EXPECT_LT(pb::FartCloud::alive(), 32);
    EXPECT_FALSE(pb::FartCloud::create().expired());
}

TEST_F(LastingEffects, DoubleSpeedHalvesTheDelay) {
    auto skunk = pb::FartClouds::create({.speed = 2});
    // At double speed the delay is 0.75 / 2 = 0.375 s: there is no cloud at 0.35 s and at least
    // one at 0.45 s.
    seconds(0.35);
    EXPECT_EQ(pb::FartCloud::alive(), 0);
    seconds(0.1);
    EXPECT_GT(pb::FartCloud::alive(), 0);
    skunk->destroy();
}

TEST_F(LastingEffects, AStoppedSkunkEndsThreeSecondsLaterAndItsGroupGoes) {
    auto skunk = pb::FartClouds::create({.position = {50, 150}, .insertAbove = true});
    auto& level = layer(pb::Layer::Level);
    // Being last among the layer's children puts the group above the others, as insertAbove asks.
    EXPECT_EQ(level.children().back().get(), &skunk->group());
    // Stopping and ending are separate steps: farting() turns false at once, but the object and
    // its group stay for three seconds more.
    skunk->stop();
    EXPECT_FALSE(skunk->farting());
    seconds(2.9);
    EXPECT_TRUE(skunk->alive());
    seconds(0.2);
    EXPECT_FALSE(skunk->alive());
    EXPECT_EQ(level.numChildren(), 0u);
}

TEST_F(LastingEffects, TheMachineExplosionBlastsNineteenTimesThenEnds) {
    int ended = 0;
    std::vector<vec2> blasts;
    // The callback captures ended by reference, so the counter has to outlive the effect. The
    // effect is held weakly here and ends by itself, which is why each access locks it again.
    auto boom = pb::MachineExplosion::create({.onExplosionEnd = [&] { ++ended; }});
    frames(1);
    EXPECT_EQ(boom.lock()->count(), 1) << "the first blast comes on the first frame";
    vec2 last = boom.lock()->lastPosition();
    blasts.push_back(last);
    // Paused after the 10th: the 11th comes 0.35 s of unpaused time later.
    while (boom.lock()->count() < 10) {
        frames(1);
        // Consecutive blasts lie more than 75 apart, so a changed position is enough to recognise
        // a new one. The loop collects the first ten this way.
        if (boom.lock()->lastPosition() != last) {
            EXPECT_GT(boom.lock()->lastPosition().distance(last), 75);
            last = boom.lock()->lastPosition();
            blasts.push_back(last);
        }
    }
    pause(true);
    seconds(2);
    EXPECT_EQ(boom.lock()->count(), 10);
    pause(false);
    // The gap of 0.35 s is 21 frames at 60 a second. Had the paused 2 s counted, the next blast
    // would have come almost at once.
    int framesToNext = 0;
    while (boom.lock()->count() == 10) {
        frames(1);
        ++framesToNext;
    }
    EXPECT_NEAR(framesToNext, 21, 1);
    for (const auto& p : blasts) {
        EXPECT_GE(p.x, 75);
        EXPECT_LE(p.x, 245);
        EXPECT_GE(p.y, 50);
        EXPECT_LE(p.y, 175);
    }
    // Eight blasts remain after the 11th, taking 8 x 0.35 = 2.8 s. Ten gaps are 3.5 s, which
    // leaves 0.7 s for the effect to end and call back once.
    seconds(10 * 0.35);
    EXPECT_TRUE(boom.expired());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(childrenOf("explosionMask"), 0u);
}

TEST_F(LastingEffects, TheRedWashPulsesAfterEachTick) {
    auto boom = pb::MachineExplosion::create({});
    // Two frames leave the timer at about 0.317. Divided by 0.35 that is 0.905, whose sine is
    // 0.786, so the expected opacity is about 0.393.
    frames(2);
    // The frame after a tick the timer is just below 0.35: about |sin(1)| x 0.5.
    EXPECT_NEAR(boom.lock()->wash().opacity, std::fabs(std::sin((0.35 - 2 / 60.0) / 0.35)) * 0.5,
                1e-6);
    purge();
    EXPECT_TRUE(boom.expired());
    EXPECT_EQ(childrenOf("explosionMask"), 0u) << "a scene change takes the wash away";
}

TEST_F(LastingEffects, ARopeSwingsTheSkunkInADampedSwayAndPullsItOffTheScreen) {
    struct Case {
        double rotation;
        std::vector<double> extremes;  // at 0.5, 1, 1.5 and 2 s
    };
    // The sway changes side every half second and loses a quarter of its first angle each time: 40
    // gives -30, 20, -10 and 0. A negative start mirrors this.
    for (const Case& c : {Case{40, {-30, 20, -10, 0}}, Case{-15, {11.25, -7.5, 3.75, 0}}}) {
        SCOPED_TRACE(c.rotation);
        auto hanging = pb::RopeHanging::create({.position = {160, 60}, .rotation = c.rotation});
        // A reference into the effect, valid only while the effect lives. Its last read below
        // comes before the effect is expected to end.
        auto& skunk = hanging.lock()->skunk();
        // The rope hangs 8.5 to the right of the given position, and the skunk's rotation does not
        // change that.
        EXPECT_EQ(hanging.lock()->hangingPoint(), vec2(168.5, 60));
        EXPECT_EQ(skunk.rotation, c.rotation);
        for (double at : c.extremes) {
            seconds(0.5);
            EXPECT_NEAR(skunk.rotation, at, std::fabs(c.rotation) * 0.03);
        }
        // The sway took 2 s. At 3.05 s the skunk is already above the top edge, and by 3.25 s the
        // effect has removed itself and its sprite.
        seconds(1.05);
        EXPECT_LT(skunk.position.y, 0) << "pulled up";
        seconds(0.2);
        EXPECT_TRUE(hanging.expired());
        EXPECT_EQ(childrenOf("deadAnimals"), 0u);
    }
}

TEST_F(LastingEffects, ARopeTakesOverTheSkunksOwnSprite) {
    auto own = tessomar::Sprite::create({.spriteSet = "skunk",
                                         .animation = "dead",
                                         .display = {.group = &layer(pb::Layer::Level)}});
    auto hanging = pb::RopeHanging::create(
        {.sprite = own, .position = {100, 80}, .rotation = 20, .scale = 0.8});
    // The effect works on the very sprite it was given, not on a copy: it moves it from the level
    // into a group under the dead animals and sets its scale and anchor.
    EXPECT_EQ(&hanging.lock()->skunk(), own.get());
    EXPECT_EQ(own->group->parent(), &layer(pb::Layer::DeadAnimals));
    EXPECT_DOUBLE_EQ(own->scale.x, 0.8);
    EXPECT_EQ(own->anchor, vec2(0.648, 0.5));
    // The test still holds a pointer to the sprite, so alive() tells here whether it was
    // destroyed, not whether its memory was freed.
    purge();
    EXPECT_FALSE(own->alive()) << "the effect owned it";
}

// The chainsaw and the tears belong to their owner alone: a purge leaves them
// running under it, and the owner's destroy ends them. The stink clouds are
// also rogue elements, so they leave the tracker either way.
TEST_F(LastingEffects, LastingEffectsEndWithTheirOwnerAndOnlyTheRogueOnesAtAPurge) {
    struct Case {
        const char* name;
        bool rogue;
        std::function<std::shared_ptr<tessomar::Object>()> make;
    };
    const std::vector<Case> cases = {
        {"ChainsawHit", false, [this] { return heldChainsaw(); }},
        {"ArmadilloTears", false,
         [] {
             auto t = pb::ArmadilloTears::create({});
             t->start();
             return t;
         }},
        {"FartClouds", true, [] { return pb::FartClouds::create({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = c.make();
        // What the tracker knows decides what a purge ends, so the same flag predicts both this
        // check and the survival after the purge below.
        EXPECT_EQ(tracker->tracks(owned->id()), c.rogue);
        owned->destroy();
        EXPECT_EQ(tracker->size(), 0u);

        auto kept = c.make();
        frames(2);
        purge();
        EXPECT_EQ(kept->alive(), !c.rogue);
        EXPECT_EQ(tracker->size(), 0u);
        // The survivors have to be ended by hand, or the chainsaw would still be counted in the
        // checks after the loop.
        if (kept->alive()) kept->destroy();
    }
    EXPECT_EQ(ChainsawHit::running(), 0) << "no skewed count";
    EXPECT_FALSE(ChainsawHit::motor()) << "no motor left running";
    seconds(1);
    EXPECT_TRUE(playing("chainsaw_hit").empty());

    // A purge leaves a held chainsaw running: its sparks and motor go on.
    auto saw = heldChainsaw();
    purge();
    EXPECT_TRUE(saw->started());
    EXPECT_EQ(ChainsawHit::running(), 1);
    EXPECT_TRUE(ChainsawHit::motor());
    saw->destroy();

    // Those nobody keeps end by themselves or at a purge.
    pb::FartCloud::create();
    pb::MachineExplosion::create({});
    pb::RopeHanging::create({.position = {100, 100}});
    // The returned pointers were dropped, yet all three effects are alive: nothing in the test
    // keeps them, and each has put itself in the tracker.
    EXPECT_EQ(tracker->size(), 3u);
    purge();
    EXPECT_EQ(tracker->size(), 0u);
    EXPECT_EQ(pb::FartCloud::alive(), 0);
    for (const char* l : {"fartClouds", "explosionMask", "deadAnimals", "level"})
        EXPECT_EQ(childrenOf(l), 0u) << l;
}

}  // namespace
