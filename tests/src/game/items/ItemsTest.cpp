// The stage items under a manual clock: what they show, how they move, what a
// tap does to them, and how a layout's parameters reach them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "ShellEvents.h"
#include "config/Particles.h"
#include "game/RogueTracker.h"
#include "game/items/AmbientItems.h"
#include "game/items/Creatures.h"
#include "game/items/FlowerItems.h"
#include "game/items/Hive.h"
#include "game/items/Items.h"
#include "game/items/Wave.h"
#include "scenes/Loading.h"
#include "src/game/animals/TestAnimals.h"
#include "support/GeneratedSheets.h"
#include "support/Turns.h"
#include "tnt/Tnt.h"

namespace {

using pbtest::Trace;

// A stage of items: the display layers, the sheets the items draw from, the
// game's sounds, a detector for taps and the items driven with the stage frame.
class ItemsTest : public ::testing::Test {
protected:
    // Holds the runtime, the finger input and the gesture detector's surroundings that everything
    // else here is built on.
    pbtest::GestureStage stage;
    // Members are built in the order they are declared, so the tracker is created after the stage
    // and its runtime.
    std::shared_ptr<pb::RogueTracker> tracker = pb::RogueTracker::create();
    // Items that end stay in this list; whoever walks it has to check alive() first.
    std::vector<std::shared_ptr<pb::StageItem>> items;
    // Declared after items and so destroyed before them, because its handler walks that list.
    tessomar::Subscription frames;
    // Handed to each item with its frame; change it through pauseAll(), which also stops the rest.
    bool paused = false;

    ItemsTest() {
        stage.rt.app().groups.create(stage.rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        // One play-stage sheet at most: each defines the set "stage".
        for (const char* sheet : {"stageSpeedrunBad", "boss2"}) tessomar::Sprite::loadSheet(sheet);
        pb::setupSounds();
        tessomar::ParticleEmitter::setup({.particles = stage.rt.app().config.particles});
        // Plays the part of a stage: it passes the bus's frame on to the items that want one. An
        // item must not call add() from within its frame, since push_back can move the vector
        // being walked.
        frames = stage.rt.fw().bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame& e) {
            for (auto& item : items)
                if (item->alive() && item->hasEnterFrame())
                    item->enterFrame({e.time, e.dt, paused});
        });
    }
    // Items in the list go first, then the purge takes what lives outside it, such as ripples and
    // hives, and the sheets are torn down last.
    ~ItemsTest() override {
        for (auto& item : items)
            if (item->alive()) item->destroy();
        stage.rt.fw().bus.send(pb::PurgeRogueElements{});
        tessomar::Sprite::tearDown();
    }

    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> item) {
        // The list keeps the item driven and alive; the test gets the same pointer back.
        items.push_back(item);
        return item;
    }
    platform::Group& layer() { return stage.rt.app().groups[pb::Layer::Level]; }

    // A press and a release at one point, each followed by two frames for the detector. A tap
    // therefore takes 4 frames, about 0.07 s, which counts in tests that watch the time.
    void tap(double x, double y) {
        auto f = stage.down(x, y);
        stage.frames(2);
        stage.up(f, x, y);
        stage.frames(2);
    }
    void seconds(double s) { stage.frames(static_cast<int>(std::lround(s * 60))); }
    // Time is kept in three places: the flag the items get with their frame, the stage and the
    // timer library. Leaving one out would let part of an item run on.
    void pauseAll(bool status) {
        paused = status;
        stage.pause(status);
        pbtest::pauseTimerLibrary(status);
    }
    // The position of the sprite's display object within its parent group.
    static tessomar::vec2 at(tessomar::Sprite& sprite) {
        const auto& g = sprite.getDisplayObject();
        return {g.x, g.y};
    }
};

TEST_F(ItemsTest, CloudBobsBetweenItsPointsAndFadesAway) {
    auto cloud = add(pb::Cloud::create(
        {.group = &layer(), .animation = "top", .up = {190, 20}, .down = {190, 25}}));
    // A leg lasts 0.45 s: halfway down after 0.225 s, back up after 0.9 s.
    stage.frames(14);
    // 14 frames are 0.233 s, slightly past the middle of the leg; the tolerance takes up the
    // difference.
    EXPECT_NEAR(at(cloud->sprite()).y, 22.5, 0.3);
    stage.frames(40);
    EXPECT_NEAR(at(cloud->sprite()).y, 20, 0.3);

    cloud->hide();
    cloud->show();  // the fade-out is dropped: it fades back in from nothing
    EXPECT_EQ(cloud->sprite().getDisplayGroup().alpha, 0);
    seconds(1.1);
    EXPECT_TRUE(cloud->sprite().getDisplayGroup().isVisible);
    EXPECT_NEAR(cloud->sprite().getDisplayGroup().alpha, 1, 1e-9);

    cloud->hide();
    seconds(1.1);
    EXPECT_FALSE(cloud->sprite().getDisplayGroup().isVisible);
    // Taken once the fade-out is over, then compared after 0.3 s, in which a moving cloud would
    // cover much of a leg.
    const auto still = at(cloud->sprite());
    seconds(0.3);
    EXPECT_EQ(at(cloud->sprite()).y, still.y);  // a hidden cloud stands still
}

TEST_F(ItemsTest, CloudMadeInvisibleWaitsForShow) {
    auto cloud = add(pb::Cloud::create({.group = &layer(),
                                        .animation = "grey",
                                        .up = {0, 0},
                                        .down = {0, 10},
                                        .seek = 0.3,
                                        .visible = false}));
    EXPECT_FALSE(cloud->sprite().getDisplayGroup().isVisible);
    EXPECT_NEAR(at(cloud->sprite()).y, 5, 1e-6);  // seeked halfway down its 0.6 s leg
    // It also stands still while it waits, so the position it was given by the seek is kept.
    seconds(1);
    EXPECT_NEAR(at(cloud->sprite()).y, 5, 1e-6);
}

TEST_F(ItemsTest, LightningStrikesOnceUnlessAutomatic) {
    int flashes = 0;
    bool wasVisible = false;
    // Starting is asked for, automatic repetition is not, so one strike is expected.
    auto bolt = add(pb::Lightning::create({.group = &layer(), .animation = "left", .start = true}));
    // A thunderclap starts when a channel takes the sound or goes back to its start.
    int claps = 0;
    // The playing position of each thunder channel as of the frame before, by channel number.
    std::map<int, double> thunderAt;
    auto listen = [&] {
        std::map<int, double> now;
        // Asking rfind to match at position 0 makes it a test for the start of the file name,
        // whatever follows it.
        for (const auto& c : stage.rt.platform().audio().activeChannels())
            if (std::filesystem::path(c.path).stem().string().rfind("thunder_strike", 0) == 0) {
                const auto before = thunderAt.find(c.channel);
                // For example, a channel seen at 400 ms and then at 16 ms has started over and
                // counts as a second clap.
                if (before == thunderAt.end() || c.positionMs < before->second) ++claps;
                now[c.channel] = c.positionMs;
            }
        // The whole map is replaced, so a channel that fell silent is forgotten and counts anew
        // when it is used again.
        thunderAt = std::move(now);
    };
    // Goes one frame at a time, since a flash is counted when the bolt turns visible and a longer
    // step could skip it.
    auto count = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            stage.frames(1);
            const bool v = bolt->sprite().getDisplayGroup().isVisible;
            if (v && !wasVisible) ++flashes;
            wasVisible = v;
            listen();
        }
    };
    // Twelve seconds cover the latest strike, at 10 s, together with its second flash.
    count(60 * 12);
    EXPECT_EQ(flashes, 2);  // one strike: two flashes, 3 to 10 s after creation
    EXPECT_EQ(claps, 1);    // and one thunderclap, with the first
    EXPECT_FALSE(bolt->waiting());
    EXPECT_FALSE(bolt->sprite().getDisplayGroup().isVisible);

    flashes = 0;
    bolt->autoStrike = true;
    // The single strike is spent and nothing is waiting, so the bolt has to be started again by
    // hand.
    bolt->startLightning();
    count(60 * 21);
    EXPECT_GE(flashes, 4);     // at least two strikes in 21 s
    bolt->autoStrike = false;  // the armed timer still strikes once more, then it stays dark
    // Eleven seconds outlast the longest wait of 10 s. The count is then cleared, and a second
    // stretch of the same length must stay dark.
    count(60 * 11);
    flashes = 0;
    count(60 * 11);
    EXPECT_EQ(flashes, 0);
}

TEST_F(ItemsTest, RainDropRipplesTwiceEveryCycleAndWaitsOutAPause) {
    auto drop = add(pb::RainDrop::create({.group = &layer(), .position = {50, 150}}));
    std::vector<long> dripFrames;
    // Ripples announce themselves on the bus as they are made. Other elements are let through
    // uncounted, and the frame number is kept because the gaps matter here.
    auto drips = stage.rt.fw().bus.on<tessomar::AddRogueElement>([&](const auto& e) {
        if (std::dynamic_pointer_cast<pb::Wave>(e.element))
            dripFrames.push_back(stage.rt.platform().frameCount());
    });
    // Seven seconds are enough for four ripples even at the latest start: 3 + 0.15 + 3 + 0.15 =
    // 6.3 s.
    stage.frames(60 * 7);
    // Stops the test here if there are too few, as the lines below index the first four.
    ASSERT_GE(dripFrames.size(), 4u);
    EXPECT_LE(dripFrames[0], 182);  // within 3 s
    // Then 0.15 s and 3 s apart by turns (9 and 180 frames, give or take one).
    EXPECT_NEAR(dripFrames[1] - dripFrames[0], 9, 1);
    EXPECT_NEAR(dripFrames[2] - dripFrames[1], 180, 1);
    EXPECT_NEAR(dripFrames[3] - dripFrames[2], 9, 1);

    const double left = drop->countdown();
    const auto count = dripFrames.size();
    pauseAll(true);
    // Longer than a whole cycle, so a countdown that ran on would have made a ripple by now.
    seconds(5);
    EXPECT_EQ(drop->countdown(), left);
    EXPECT_EQ(dripFrames.size(), count);
}

TEST_F(ItemsTest, NestShakesAtATapButLosesItToAFox) {
    tessomar::Sprite::loadSheet("stageEarlySpring");
    auto nest = add(pb::Nest::create({.group = &layer(), .position = {259, 62}}));
    tap(259, 62);
    EXPECT_EQ(nest->sprite().animation, "shake");
    // The detector's log since the start: no line may speak of a miss, because the nest took the
    // tap.
    Trace trace = stage.take();
    EXPECT_EQ(
        std::count_if(trace.begin(), trace.end(),
                      [](const std::string& l) { return l.find("missed") != std::string::npos; }),
        0);

    // Back to idle, so that a second shake would be noticed.
    nest->sprite().play("idle");
    // Same place as the nest, but with the fox's claim on taps, which goes before the nest's.
    auto fox =
        stage.ground({.name = "fox", .position = {259, 62}, .tapPriority = pbtest::claims::kFox});
    tap(259, 62);
    EXPECT_EQ(fox->hp, 0);
    EXPECT_EQ(nest->sprite().animation, "idle");
}

TEST_F(ItemsTest, BlinkImageStartsAtItsMinimumAndHeadsForItsMaximum) {
    tessomar::Sprite::loadSheet("stageTitle");
    // Here min is larger than max: they are the opacity it starts from and the one it heads for,
    // not a lower and an upper bound.
    auto glow = add(pb::BlinkImage::create({.group = &layer(),
                                            .spriteSet = "line",
                                            .image = "background",
                                            .min = 1,
                                            .max = 0,
                                            .period = 2}));
    auto& g = glow->sprite().getDisplayGroup();
    EXPECT_EQ(g.alpha, 1);
    // The period of 2 s covers the way there and back: half way at 0.5 s, at max after about 1 s,
    // at min again after about 2 s.
    seconds(0.5);
    EXPECT_NEAR(g.alpha, 0.5, 0.05);
    seconds(0.55);
    EXPECT_NEAR(g.alpha, 0, 0.02);
    seconds(1.0);
    EXPECT_NEAR(g.alpha, 1, 0.02);
}

TEST_F(ItemsTest, LilypadsRippleAtOnceAndEveryTwoSeconds) {
    tessomar::Sprite::loadSheet("stageSunnySummer");
    add(pb::Lilypads::create({.group = &layer(), .position = {100, 100}}));
    // The ripples' group is the layer's first child, so it is drawn under what is added later.
    auto& ripples = static_cast<platform::Group&>(*layer().children().front());
    EXPECT_EQ(ripples.numChildren(), 3u);
    EXPECT_EQ(layer().children().front().get(), &ripples);  // beneath the pads
    seconds(2.05);
    // Three more have joined, and the first three are still spreading after 2 s.
    EXPECT_EQ(ripples.numChildren(), 6u);
}

TEST_F(ItemsTest, RaysTurnOnlyWhileShown) {
    tessomar::Sprite::loadSheet("stageTitle");
    auto rays = add(pb::Lines::create({.group = &layer(), .rotationSpeed = 90, .visible = false}));
    EXPECT_FALSE(rays->turning());
    rays->show();
    seconds(1);
    // At 90 degrees a second one frame turns the rays 1.5 degrees, so the tolerance allows for
    // about one frame.
    EXPECT_NEAR(rays->group().rotation, 90, 2);
    rays->hide();
    // Looked at after 1.1 s and not right after hide(), so that a fade has time to finish.
    seconds(1.1);
    EXPECT_FALSE(rays->group().isVisible);
    EXPECT_FALSE(rays->turning());
}

TEST_F(ItemsTest, ButterflyFleesATapAndLeavesWhenHidden) {
    auto fly = add(pb::Butterfly::create({.group = &layer(), .position = {160, 100}}));
    auto fox =
        stage.ground({.name = "fox", .position = {160, 100}, .tapPriority = pbtest::claims::kFox});
    // Kept to show that the tap gave the butterfly a new place to fly to.
    const auto before = fly->target();
    tap(160, 100);
    EXPECT_EQ(fox->hp, 0);  // the fox wins the tap...
    // ...and the butterfly, having claimed it, still flies off fast.
    EXPECT_NE(fly->target().x, before.x);

    fly->hide();
    // Hiding does not remove it on the spot: it flies off, and only once outside is it no longer
    // visible.
    seconds(10);
    EXPECT_TRUE(fly->outside());
    EXPECT_FALSE(fly->sprite().getDisplayGroup().isVisible);
    const auto gone = fly->position();
    seconds(1);
    EXPECT_EQ(fly->position().x, gone.x);  // outside, it is not updated
    fly->show();
    // Showing it brings it back from beyond the edge; by now it has to be on screen again.
    seconds(4);
    EXPECT_GE(fly->position().x, 0);
    EXPECT_TRUE(fly->sprite().getDisplayGroup().isVisible);
}

TEST_F(ItemsTest, HiddenCreaturesClaimNoTaps) {
    auto fly = add(pb::Butterfly::create({.group = &layer(), .position = {160, 100}}));
    auto dragon = add(pb::Dragonfly::create({.group = &layer(), .position = {200, 120}}));
    fly->hide();
    dragon->hide();
    const auto target = fly->target();
    // The finger goes down exactly on the butterfly, which would frighten it if it were shown.
    auto f = stage.down(fly->position().x, fly->position().y);
    stage.frames(7);
    stage.up(f, 0, 0);
    EXPECT_EQ(fly->target().x, target.x);
    // A factor of 1 is the ordinary pace; a frightened creature has a higher one.
    EXPECT_EQ(fly->speedFactor(), 1);
}

TEST_F(ItemsTest, BeeGoesToItsFirstFlowerAndNeverTheSameTwice) {
    // Flowers are counted from 0, so firstFlower 2 is the one at 250, 50, the farthest from the
    // start.
    auto bee = add(pb::Bee::create({.group = &layer(),
                                    .position = {0, 0},
                                    .flowers = {{50, 50}, {150, 50}, {250, 50}},
                                    .foragingDuration = 0.5,
                                    .firstFlower = 2}));
    EXPECT_EQ(bee->flower(), 2u);
    std::size_t last = bee->flower();
    int changes = 0;
    // Twenty seconds watched frame by frame, so that each change of flower is seen as it happens.
    for (int i = 0; i < 60 * 20; ++i) {
        stage.frames(1);
        if (bee->flower() != last) {
            EXPECT_NE(bee->flower(), last);
            last = bee->flower();
            ++changes;
        }
    }
    EXPECT_GT(changes, 3);
}

TEST_F(ItemsTest, AScaredBeeKeepsItsHasteUntilItsNextFlower) {
    // It starts on its first flower, so it is foraging there well before the tap. With two
    // flowers, the only other one is known in advance.
    auto bee = add(pb::Bee::create({.group = &layer(),
                                    .position = {100, 100},
                                    .flowers = {{100, 100}, {300, 50}},
                                    .foragingDuration = 5,
                                    .firstFlower = 0}));
    seconds(3);
    ASSERT_EQ(bee->phase(), pb::Bee::Phase::Foraging);
    // The bee's place is read at the moment of the tap, because it has moved since its creation.
    tap(bee->position().x, bee->position().y);
    EXPECT_EQ(bee->flower(), 1u);
    EXPECT_EQ(bee->speedFactor(), 2.5);
    seconds(3);
    EXPECT_EQ(bee->phase(), pb::Bee::Phase::Foraging);
    EXPECT_EQ(bee->speedFactor(), 2.5);  // still hasty while it forages
    // Its foraging of 5 s is over by now. The haste is dropped when it sets off for the next
    // flower, not on reaching the last.
    seconds(3.5);
    EXPECT_EQ(bee->flower(), 0u);
    EXPECT_EQ(bee->speedFactor(), 1);
}

TEST_F(ItemsTest, SwarmBeesPassInFrontAndBehindEveryHalfSecond) {
    auto host = platform::Group::create();
    layer().insert(host);
    auto body = platform::RectShape::create(10, 10);
    host->insert(body);
    auto bees = pb::Bees::create({.group = host.get()});
    // The swarm puts one group before and one after what the host already holds, so bees can pass
    // on both sides of the body.
    ASSERT_EQ(host->numChildren(), 3u);  // back group, body, fore group
    std::vector<bool> front;
    std::vector<double> facing;
    // Driven by hand instead of through add(), so entry i is the state after exactly (i + 1) / 60
    // s: entry 40 is at 0.68 s and entry 65 at 1.1 s.
    for (int i = 0; i < 70; ++i) {
        bees->enterFrame({0, 1.0 / 60, false});
        front.push_back(bees->inFront(0));
        facing.push_back(bees->bee(0).getDisplayObject().xScale);
    }
    // Bee 1 starts in front, goes behind after half a second, comes back after
    // one, and turns round at each switch (it starts mirrored).
    EXPECT_TRUE(front[10]);
    EXPECT_FALSE(front[40]);
    EXPECT_TRUE(front[65]);
    EXPECT_EQ(facing[10], -1);
    EXPECT_EQ(facing[40], 1);
    EXPECT_EQ(facing[65], -1);
    bees->enterFrame({0, 1.0 / 60, true});  // nothing while paused
    bees->destroy();
    // Both groups of the swarm are gone and the host keeps only its body.
    EXPECT_EQ(host->numChildren(), 1u);
}

TEST_F(ItemsTest, FlowerBurstsAtEachTapAndRegrowsAfterTheLast) {
    auto flower =
        add(pb::Flower::create({.group = &layer(), .position = {80, 150}, .color = "orange"}));
    // An impact lives 0.15 s in the gestures layer: seen just after each tap.
    auto& marks = stage.rt.app().groups[pb::Layer::Gestures];
    int impacts = 0;
    for (int i = 0; i < 3; ++i) {
        tap(80, 150);
        // Adds up what the layer holds after each tap: one impact each time gives three.
        impacts += static_cast<int>(marks.numChildren());
        // Outlasts the impact's 0.15 s, so it is not counted again after the next tap, yet it is
        // too short for the flower to start regrowing.
        seconds(0.2);
    }
    EXPECT_EQ(impacts, 3);
    EXPECT_EQ(flower->sprite().animation, "hit");
    // About 0.4 s have passed since the last tap. Each tap puts the regrowing off, so it begins
    // only now.
    seconds(0.2);
    EXPECT_EQ(flower->phase(), pb::Flower::Phase::Spawning);
    tap(80, 150);  // counts, changes nothing
    // A tap on a regrowing flower leaves no impact.
    EXPECT_EQ(marks.numChildren(), 0u);
    seconds(0.2);
    EXPECT_EQ(flower->phase(), pb::Flower::Phase::Moving);
    EXPECT_NEAR(flower->sprite().getDisplayObject().xScale, 1, 1e-9);
}

// A flower sways from lean to lean; tapped mid-way, it regrows and swings on
// from where the tap left it to a lean, then from lean to lean again.
TEST_F(ItemsTest, FlowerSwaysFromLeanToLeanAlsoAfterRegrowing) {
    auto flower =
        add(pb::Flower::create({.group = &layer(), .position = {80, 150}, .color = "orange"}));
    const auto& node = flower->sprite().getDisplayObject();
    // Samples the rotation between single frames and collects the angles at which it turns back.
    const auto leanToLean = [&](const char* when) {
        const auto turns =
            pbtest::turningPoints([&] { return node.rotation; }, [&] { stage.frames(1); }, 180);
        // A failure here leaves only the lambda; the test itself goes on.
        ASSERT_GE(turns.size(), 4u) << when;
        for (std::size_t i = 0; i < turns.size(); ++i) {
            // Compared exactly: a swing has to end on the lean itself, not near it.
            EXPECT_EQ(std::abs(turns[i]), pb::Flower::kLean) << when << ", turn " << i;
            // The first turn has none before it to compare with; from then on the sides must
            // alternate.
            if (i > 0) {
                EXPECT_EQ(turns[i], -turns[i - 1]) << when << ", turn " << i;
            }
        }
    };
    leanToLean("from the start");
    while (std::abs(node.rotation) > pb::Flower::kLean / 2) stage.frames(1);
    // The loop above waits for the inner half of the swing, so that the tap's few frames cannot
    // carry the flower to a lean.
    tap(80, 150);
    EXPECT_EQ(flower->phase(), pb::Flower::Phase::Moving) << "broken, not regrowing yet";
    const double left = node.rotation;
    EXPECT_LT(std::abs(left), pb::Flower::kLean);
    // Still within the broken time, which ends before 0.4 s.
    seconds(0.3);
    EXPECT_EQ(node.rotation, left) << "still while broken";
    leanToLean("after regrowing");
}

TEST_F(ItemsTest, SquashedMushroomTakesANewLookAndSwingsOnAfterASecond) {
    auto mushroom = add(pb::Mushroom::create(
        {.group = &layer(), .position = {200, 180}, .look = "normal", .color = "red"}));
    seconds(0.5);
    // The mushroom stands on its position, so the tap is aimed 12.5 above it, at its body.
    tap(200.5, 167.5);
    ASSERT_TRUE(mushroom->squashed());
    const double angle = mushroom->sprite().getDisplayObject().rotation;
    // Changing the look in the middle of a squash swaps the sprite set, keeps the colour and goes
    // back to idle, but must neither move the mushroom nor cut its rest short.
    mushroom->setStyle("bad");
    EXPECT_EQ(mushroom->sprite().spriteSet, "mushroom_bad_red");
    EXPECT_EQ(mushroom->sprite().animation, "idle");
    EXPECT_EQ(mushroom->sprite().getDisplayObject().rotation, angle);
    seconds(0.5);
    EXPECT_EQ(mushroom->sprite().getDisplayObject().rotation, angle);  // still stopped
    // 1.1 s since the squash, past the one second of rest; the swing then needs a moment to leave
    // the old angle.
    seconds(0.6);
    EXPECT_FALSE(mushroom->squashed());
    seconds(0.2);
    EXPECT_NE(mushroom->sprite().getDisplayObject().rotation, angle);
}

TEST_F(ItemsTest, HiveFallsIsThrownAlongASliceAndBouncesOffTheBear) {
    // Not added to the items: a hive takes its frames by itself and is not driven by the fixture.
    auto hive = pb::Hive::create({.position = {100, 20}, .maxSpeed = 60});
    seconds(0.5);
    // Falling under its own weight still counts as Idle; Hit and Fall come from a stroke and from
    // the bear.
    ASSERT_EQ(hive->phase(), pb::Hive::Phase::Idle);
    EXPECT_GT(hive->position().y, 20);
    // A level slice right to left across its lower part sends it straight left.
    const auto p = hive->position();
    auto f = stage.down(p.x + 40, p.y - 5);
    // A frame between the touches lets the detector see the stroke move, as it would with a real
    // finger.
    stage.frames(1);
    stage.move(f, p.x - 40, p.y - 5);
    stage.frames(1);
    stage.up(f, p.x - 40, p.y - 5);
    stage.frames(1);
    ASSERT_EQ(hive->phase(), pb::Hive::Phase::Hit);
    // Leftwards is negative, so the throw is faster than 390; the vertical part stays small
    // because the slice was level.
    EXPECT_LT(hive->velocity().x, -390);
    EXPECT_NEAR(hive->velocity().y, 0, 40);
    hive->hitBear();
    EXPECT_EQ(hive->phase(), pb::Hive::Phase::Fall);
    // It came in leftwards and now goes right: the bounce sets a slow speed of its own instead of
    // reversing the throw.
    EXPECT_EQ(hive->velocity().x, 50);
    EXPECT_FALSE(hive->hasBees());
    seconds(4);
    EXPECT_FALSE(hive->alive());  // fell off the bottom
}

TEST_F(ItemsTest, HiveDraggedFromIsThrownAndLetsGoOfTheFingerWhenItGoes) {
    // With a top speed of 0 the hive hangs still, so the drag can start from a known place.
    auto hive = pb::Hive::create({.position = {100, 100}, .maxSpeed = 0});
    seconds(0.1);
    const auto p = hive->hitBox().center;
    auto f = stage.down(p.x, p.y);
    stage.frames(1);
    stage.move(f, p.x, p.y - 30);  // straight up, past the minimum length
    stage.frames(2);
    ASSERT_EQ(hive->phase(), pb::Hive::Phase::Hit);
    // The y axis points down, so an upward throw has a negative speed.
    EXPECT_LT(hive->velocity().y, -390);
    // Purged with the finger still down: the gesture no longer calls it back.
    stage.rt.fw().bus.send(pb::PurgeRogueElements{});
    EXPECT_FALSE(hive->alive());
    // The finger goes on and lifts after the hive has gone; getting through these frames is the
    // check.
    stage.move(f, p.x, p.y - 60);
    stage.frames(3);
    stage.up(f, p.x, p.y - 60);
    stage.frames(3);
}

TEST_F(ItemsTest, HiveWaitingOutItsDelayIgnoresStrokes) {
    auto hive = pb::Hive::create({.position = {100, 100}, .maxSpeed = 0, .delay = 5});
    // The stroke runs level from 60 to 140, right across the hive, and would throw it if the delay
    // were over.
    auto f = stage.down(60, 88);
    stage.frames(1);
    stage.move(f, 140, 88);
    stage.frames(1);
    stage.up(f, 140, 88);
    stage.frames(2);
    EXPECT_EQ(hive->phase(), pb::Hive::Phase::Idle);
    // Neither thrown nor falling: it has not left the height it was made at.
    EXPECT_EQ(hive->position().y, 100);
}

// A layout's item entries as the stage builder hands them over.
struct ItemCase {
    const char* type;
    const char* parameters;
    const char* error;  // part of the message; empty: it is made
};

TEST_F(ItemsTest, LayoutParametersAreReadOrRefusedByName) {
    // The misspelled names, such as rat and positon, are intended: an unknown name has to be
    // refused and quoted in the message, not passed over. The bee's firstFlower of 3 is refused
    // because there is just one flower.
    const ItemCase cases[] = {
        {"cloud", R"({"animation": "bottom", "positions": {"up": [1, 2], "down": [1, 4]}})", ""},
        {"cloud", R"({"animation": "pink", "positions": {"up": [1, 2], "down": [1, 4]}})",
         "animation"},
        {"cloud", R"({"animation": "top"})", "positions"},
        {"sun", R"({"color": "orange", "position": [160, 40], "move": true})", ""},
        {"lightning", R"({"animation": "left", "auto": true, "anchor": "tl"})", ""},
        {"emitter", R"({"particles": {"dandelion": {"rate": 1.5}}, "position": [325, 150]})", ""},
        {"emitter", R"({"particles": {"dandelion": {"rat": 1.5}}})", "rat"},
        {"mushroom", R"({"type": "shiny", "color": "blue", "position": [10, 10]})", ""},
        {"bee", R"({"flowers": [[1, 1]], "firstFlower": 3})", "firstFlower"},
        {"nest", R"({"positon": [1, 1]})", "positon"},
        {"teapot", R"({})", "teapot"},
    };
    const pb::DataSource source{.file = "stageTest.json"};
    for (const auto& c : cases) {
        // The node is given the address of this value, so the JSON has to stay in place as long as
        // the node is in use.
        const auto json = nlohmann::json::parse(c.parameters);
        const pb::Node node(&json, source, "content[3].parameters");
        if (*c.error == 0) {
            auto item = pb::createItem(c.type, layer(), node);
            ASSERT_TRUE(item) << c.type;
            // Destroyed at once and not added to the list, so the accepted items do not pile up.
            item->destroy();
            continue;
        }
        try {
            // Reaching the line after this call means the entry was taken, which is the failure.
            pb::createItem(c.type, layer(), node);
            ADD_FAILURE() << c.type << " " << c.parameters << " was accepted";
        } catch (const pb::DataError& e) {
            const std::string what = e.what();
            // The message has to name both the layout file and the offending entry, so that a
            // mistake can be found from the message alone.
            EXPECT_NE(what.find("stageTest.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
}

}  // namespace
