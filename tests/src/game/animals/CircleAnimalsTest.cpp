/*
 * Draws fingers in circles around an idle skunk, one step a frame, and checks how much health an
 * arc takes and which misses are reported. Angles become touch points around the hit box centre,
 * the harness steps the frames, and the tests read health, claimed gestures and the event trace.
 * One table covers the size, speed and reversals of a single finger; later tests turn to several
 * fingers at once, the flower, the clouds and the hanging angle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimalStage.h"
#include "App.h"
#include "config/Debug.h"
#include "game/animals/Skunk.h"
#include "sfx/FartClouds.h"

// The circle recogniser and the skunk, from fingers drawn through the
// headless input around an idle skunk (270 degrees a health) and around a
// stand-in that asks the full 360.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;
using tessomar::vec2;

// A skunk's circles, with a full turn a health.
class FullCircle : public pb::Skunk {
public:
    static std::shared_ptr<FullCircle> create(const pb::AnimalOptions& options) {
        auto self = make<FullCircle>();
        self->type = "skunk";
        // Set before init, so init already finds the full turn in place of the skunk's own 270.
        self->circleComplete = 360;
        self->init(options);
        return self;
    }
};

// A finger's path around a centre: arcs of (to, frames), from `from` degrees
// (screen angles: 0 along +x, 90 down), one point a frame.
struct Path {
    // The `to` of an arc is an absolute angle, not a sweep: from 0, {90, 9} then {-90, 18} goes
    // forward 90 degrees and back 180, at 10 degrees a frame in both.
    double radius = 25;
    double from = 0;
    std::vector<std::pair<double, int>> arcs;
    int pauseAfterFirst = 0;  // frames the finger rests after the first arc
};

// The touch gets a frame of its own before the first move and lifts at the last point drawn, so
// the release adds no movement. With `lift` false the finger is still down on return.
void draw(AnimalStage& h, vec2 centre, const Path& path, bool lift = true) {
    auto& input = h.rt.platform().input();
    const auto at = [&](double deg) {
        const double r = deg * M_PI / 180;
        return centre + vec2{std::cos(r), std::sin(r)} * path.radius;
    };
    vec2 p = at(path.from);
    const auto finger = input.touchBegan({p.x, p.y});
    h.frames(1);
    double angle = path.from;
    bool first = true;
    for (const auto& [to, frames] : path.arcs) {
        const double start = angle;
        for (int i = 1; i <= frames; ++i) {
            // Worked out from the start of the arc rather than added up step by step, so the last
            // frame lands on `to` itself: 90 + (-180 - 90) * 27 / 27 is -180, which the
            // exactly-270 case depends on.
            angle = start + (to - start) * i / frames;
            p = at(angle);
            input.touchMoved(finger, {p.x, p.y});
            h.frames(1);
        }
        if (first) h.frames(path.pauseAfterFirst);
        first = false;
    }
    if (!lift) return;
    input.touchEnded(finger, {p.x, p.y});
    h.frames(1);
}

template <class Kind>
std::shared_ptr<Kind> idle(AnimalStage& h, json options) {
    options["doNotHide"] = true;
    options["doNotFart"] = true;
    auto animal = std::dynamic_pointer_cast<Kind>(h.add(options, {.speed = 4}));
    h.seconds(0.3);
    h.events();
    return animal;
}

TEST(CircleAnimals, TheRecogniser) {
    struct Case {
        const char* name;
        bool full;  // a 360-degree animal
        Path path;
        double hpAfter;
        Trace events;
    };
    // From 90 to -181 is 271 degrees, one past the last checkpoint, while -180 makes 270 and
    // leaves the health at 1. Speed is degrees over frames: 280 in 90 frames is about 3 a frame,
    // where the arcs that kill move about 10.
    const std::vector<Case> cases = {
        // A checkpoint counts once the finger is past it. Clockwise on the
        // screen the count starts after the first step, which turns its sense.
        {"just past 270 degrees, counter-clockwise",
         false,
         {.from = 90, .arcs = {{-181, 28}}},
         0,
         {"dead skunk"}},
        {"exactly 270 degrees is not past the last checkpoint",
         false,
         {.from = 90, .arcs = {{-180, 27}}},
         1,
         {"missed swipe"}},
        {"290 degrees, clockwise", false, {.arcs = {{290, 29}}}, 0, {"dead skunk"}},
        {"280 degrees on a 360 animal: three of four checkpoints",
         true,
         {.arcs = {{280, 28}}},
         1,
         {"missed swipe"}},
        {"a full turn and a step on a 360 animal", true, {.arcs = {{380, 38}}}, 0, {"dead skunk"}},
        {"too slow for the first checkpoint", false, {.arcs = {{280, 90}}}, 1, {"missed swipe"}},
        {"too slow for the whole circle",
         false,
         {.arcs = {{90, 9}, {280, 60}}},
         1,
         {"missed swipe"}},
        {"too small: inside the inner circle",
         false,
         {.radius = 0.5, .arcs = {{560, 36}}},
         1,
         {"missed push"}},
        {"reversed after a quarter: the count restarts",
         false,
         {.arcs = {{90, 9}, {-90, 18}}},
         1,
         {"missed swipe"}},
        {"reversed after a quarter, then a whole arc back",
         false,
         {.arcs = {{90, 9}, {-200, 29}}},
         0,
         {"dead skunk"}},
        {"interrupted before the first circle: given back for good",
         false,
         {.arcs = {{120, 12}, {400, 28}}, .pauseAfterFirst = 40},
         1,
         // Given back, the gesture judges itself at each of its moments.
         {"missed swipe", "missed push"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        std::shared_ptr<pb::Skunk> skunk;
        if (c.full) {
            auto animal = FullCircle::create(pb::AnimalOptions::fromRecord(
                {{"type", "skunk"}, {"doNotHide", true}, {"doNotFart", true}}, "test"));
            h.spawner->addAnimal(animal, {.speed = 4, .spawnPoint = 1});
            h.seconds(0.3);
            h.events();
            skunk = animal;
        } else {
            skunk = idle<pb::Skunk>(h, {{"type", "skunk"}});
        }
        // A null skunk ends the whole test, not just this case, since the assertion returns from
        // the function.
        ASSERT_TRUE(skunk);
        draw(h, skunk->hitBox.center, c.path);
        EXPECT_NEAR(skunk->hp, c.hpAfter, 1e-9);
        auto events = h.events();
        // Dropped so that a case lists only its judgement and does not depend on whether the body
        // is already gone by the last frame.
        std::erase(events, "destroyed skunk");
        EXPECT_EQ(events, c.events);
    }
}

TEST(CircleAnimals, TwoFingersClaimedBeforeAHitBothCountAndALaterOneIsNotClaimed) {
    AnimalStage h;
    auto skunk = idle<pb::Skunk>(h, {{"type", "skunk"}, {"health", 3}});
    auto& input = h.rt.platform().input();
    const vec2 c = skunk->hitBox.center;
    const auto around = [&](double deg, double r) {
        const double a = deg * M_PI / 180;
        return c + vec2{std::cos(a), std::sin(a)} * r;
    };
    vec2 p1 = around(0, 20), p2 = around(180, 30);
    const auto one = input.touchBegan({p1.x, p1.y});
    const auto two = input.touchBegan({p2.x, p2.y});
    h.frames(1);
    EXPECT_EQ(skunk->gestures.size(), 2u);
    // Both fingers go 280 degrees in 10-degree steps, past the 270 a health asks, so two of the
    // three health are gone at the end.
    for (int i = 1; i <= 28; ++i) {
        p1 = around(10.0 * i, 20);
        p2 = around(180 + 10.0 * i, 30);
        input.touchMoved(one, {p1.x, p1.y});
        input.touchMoved(two, {p2.x, p2.y});
        // Both fingers have turned 120 degrees by now. The third gets a frame of its own while
        // they rest, and the count of claimed gestures has to stay at two.
        if (i == 12) {
            // A third finger while the hit runs: not claimed.
            const vec2 p3 = c + vec2{3, 3};
            const auto three = input.touchBegan({p3.x, p3.y});
            h.frames(1);
            EXPECT_EQ(skunk->gestures.size(), 2u);
            input.touchEnded(three, {p3.x, p3.y});
        }
        h.frames(1);
    }
    EXPECT_NEAR(skunk->hp, 1, 1e-9) << "each finger's arc took a health";
    input.touchEnded(one, {p1.x, p1.y});
    input.touchEnded(two, {p2.x, p2.y});
    h.frames(1);
    EXPECT_EQ(h.events(), (Trace{"missed tap"})) << "only the third finger";
}

TEST(CircleAnimals, FingersThatStallTogetherAreAllGivenBack) {
    AnimalStage h;
    auto skunk = idle<pb::Skunk>(h, {{"type", "skunk"}});
    auto& input = h.rt.platform().input();
    const vec2 c = skunk->hitBox.center;
    const auto one = input.touchBegan({c.x + 20, c.y});
    const auto two = input.touchBegan({c.x - 20, c.y});
    h.frames(1);
    ASSERT_EQ(skunk->gestures.size(), 2u);
    // Neither finger moves, and both are still down when the claims are checked: the stall alone
    // gives them back, not the lifting.
    h.seconds(0.45);
    EXPECT_TRUE(skunk->gestures.empty());
    input.touchEnded(one, {c.x + 20, c.y});
    input.touchEnded(two, {c.x - 20, c.y});
    h.frames(1);
    EXPECT_EQ(h.events(), (Trace{"missed push", "missed push"}));
}

TEST(Skunk, AFlowerSkunkLosesItsFlowerOnTheFirstCircleAndDiesOnTheSecond) {
    AnimalStage h;
    auto skunk = idle<pb::Skunk>(h, {{"type", "skunk"}, {"health", 2}, {"attachment", "flower"}});
    draw(h, skunk->hitBox.center, {.arcs = {{-280, 28}}});
    EXPECT_EQ(skunk->hp, 1);
    EXPECT_FALSE(skunk->attachment);
    draw(h, skunk->hitBox.center, {.arcs = {{-280, 28}}});
    EXPECT_FALSE(skunk->alive()) << "hanged: the rope took its body";
    auto events = h.events();
    EXPECT_EQ(events.front(), "dead skunk");
}

TEST(Skunk, ItFartsWhileIdleAndACircleStopsIt) {
    AnimalStage h;
    // Added directly rather than through idle, which would forbid the farting.
    auto skunk = std::dynamic_pointer_cast<pb::Skunk>(
        h.add({{"type", "skunk"}, {"health", 3}, {"doNotHide", true}}, {.speed = 4}));
    h.seconds(0.3);
    ASSERT_EQ(skunk->phase, pb::AnimalPhase::Idle);
    EXPECT_TRUE(skunk->farting);
    ASSERT_TRUE(skunk->clouds);
    EXPECT_EQ(skunk->animalSprite->animation, "fart");
    auto& input = h.rt.platform().input();
    const vec2 c = skunk->hitBox.center;
    const auto finger = input.touchBegan({c.x + 25, c.y});
    h.frames(1);
    // Twelve steps of 10 degrees make 120: enough for a hit to run, too little to finish a
    // 270-degree circle.
    for (int i = 1; i <= 12; ++i) {
        const double a = 10.0 * i * M_PI / 180;
        input.touchMoved(finger, {c.x + 25 * std::cos(a), c.y + 25 * std::sin(a)});
        h.frames(1);
    }
    EXPECT_FALSE(skunk->farting);
    EXPECT_FALSE(skunk->clouds);
    input.touchEnded(finger, {c.x, c.y + 25});
    h.frames(2);
    EXPECT_TRUE(skunk->farting) << "fresh clouds once the hit is over";
    EXPECT_TRUE(skunk->clouds);
}

TEST(Skunk, ASkunkToldNotToFartNeverDoes) {
    AnimalStage h;
    auto calm = idle<pb::Skunk>(h, {{"type", "skunk"}});
    h.seconds(1);
    EXPECT_FALSE(calm->farting);
    EXPECT_FALSE(calm->clouds);
}

TEST(Skunk, ItHangsAtLeastFifteenDegreesOffUpright) {
    // A lean keeps its sign and is widened to 15 when smaller, so 5 gives 15 and -5 gives -15,
    // while 20 and -30 stay as they are. Upright has no sign and goes to the negative side.
    const std::vector<std::pair<double, double>> cases = {
        {0, -15}, {20, 20}, {5, 15}, {-5, -15}, {-30, -30}};
    for (const auto& [rotation, hanging] : cases)
        EXPECT_EQ(pb::Skunk::hangingRotation(rotation), hanging) << rotation;
}

TEST(CircleAnimals, TheDeveloperAutoHitCirclesItToDeath) {
    AnimalStage h;
    // Switched on before the skunk is added, and no finger is drawn afterwards: both health have
    // to go by this setting alone.
    h.rt.app().config.debug.autoHit = true;
    auto skunk = idle<pb::Skunk>(h, {{"type", "skunk"}, {"health", 2}});
    h.seconds(3);
    EXPECT_FALSE(skunk->alive());
    EXPECT_EQ(h.events().front(), "dead skunk");
}

}  // namespace
