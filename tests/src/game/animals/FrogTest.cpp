/*
 * Checks that two fingers moving apart tear a frog, first by calling the geometric test directly
 * and then by feeding touches to the input and comparing the recorded events. The input tests
 * begin with a frog that has finished its entrance and whose earlier events have been read away,
 * so the trace holds just what the fingers caused. Positions are taken from the frog's hit box
 * after that wait. The bounds are strict while the fingers are down and inclusive at a release,
 * which is why several cases sit exactly on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimalStage.h"
#include "game/animals/Frog.h"

// The frog pulled apart with two fingers through the headless input: the
// pull test, the claims of the fingers, and what a failed attempt gives back.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;
using tessomar::vec2;

// Speed 4 and the 0.3 s wait bring the frog out before a finger lands, and reading the events
// discards its entrance. The cast gives null if the stage made another kind.
std::shared_ptr<pb::Frog> idleFrog(AnimalStage& h, json options = json::object()) {
    options["type"] = "frog";
    options["doNotHide"] = true;
    auto frog = std::dynamic_pointer_cast<pb::Frog>(h.add(options, {.speed = 4}));
    h.seconds(0.3);
    h.events();
    return frog;
}

TEST(Frog, ThePullTest) {
    struct Case {
        const char* name;
        vec2 firstNow, secondNow;  // the first finger touched down at (0, 0)
        bool during, atRelease;
    };
    // Both directions are measured from the first finger's touch-down. In the last row (-50, 0)
    // and (-25, 43.3) are each 50 long with a dot product of 1250, so the cosine is 0.5 and the
    // angle exactly 60 degrees.
    const std::vector<Case> cases = {
        {"pulled apart along x", {-25, 0}, {25, 0}, true, true},
        {"too close", {-15, 0}, {15, 0}, false, false},
        {"exactly 40 apart", {-20, 0}, {20, 0}, false, true},
        {"the first finger still", {0, 0}, {50, 0}, false, false},
        {"a pinch not yet crossed", {20, 0}, {60, 0}, false, false},
        {"apart at a right angle", {0, -30}, {30, 0}, true, true},
        {"exactly 60 degrees", {-50, 0}, {-25, 43.30127018922193}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        EXPECT_EQ(pb::Frog::pullTest({0, 0}, c.firstNow, c.secondNow, false).has_value(), c.during);
        EXPECT_EQ(pb::Frog::pullTest({0, 0}, c.firstNow, c.secondNow, true).has_value(),
                  c.atRelease);
    }
}

// Two fingers put down beside the frog's centre, moved to their places over
// `frames` frames, then lifted (the first, then the second).
struct Fingers {
    // Offsets from the centre given to pull(), not screen positions.
    vec2 oneFrom, oneTo, twoFrom, twoTo;
    int frames = 6;
    bool second = true;
};

void pull(AnimalStage& h, vec2 centre, const Fingers& f) {
    auto& input = h.rt.platform().input();
    const vec2 a0 = centre + f.oneFrom, b0 = centre + f.twoFrom;
    const auto one = input.touchBegan({a0.x, a0.y});
    std::uint64_t two = 0;
    if (f.second) two = input.touchBegan({b0.x, b0.y});
    h.frames(1);
    vec2 a = a0, b = b0;
    for (int i = 1; i <= f.frames; ++i) {
        a = a0 + (centre + f.oneTo - a0) * (double(i) / f.frames);
        b = b0 + (centre + f.twoTo - b0) * (double(i) / f.frames);
        input.touchMoved(one, {a.x, a.y});
        if (f.second) input.touchMoved(two, {b.x, b.y});
        h.frames(1);
    }
    // The frame between the lifts lets the first release be handled while the second finger is
    // still down.
    input.touchEnded(one, {a.x, a.y});
    h.frames(1);
    if (f.second) input.touchEnded(two, {b.x, b.y});
    h.frames(1);
}

TEST(Frog, TwoFingerClaims) {
    struct Case {
        const char* name;
        Fingers fingers;
        Trace events;
    };
    // Moving towards each other starts 60 apart but fails on direction: from the first touch-down
    // at -30, one finger ends 20 to the right and the other 40 to the right, an angle of zero.
    const std::vector<Case> cases = {
        {"pulled apart: torn, no miss",
         {{-5, 0}, {-30, 0}, {5, 0}, {30, 0}},
         {"dead frog", "destroyed frog"}},
        {"towards each other: each judged on its own",
         {{-30, 0}, {-10, 0}, {30, 0}, {10, 0}},
         {"missed swipe", "missed swipe"}},
        {"the first finger still: a tap, and a stroke",
         {{0, 0}, {0, 0}, {5, 0}, {40, 0}},
         {"missed tap", "missed swipe"}},
        {"one finger: no tear, a miss at the lift",
         {.oneFrom = {0, 0}, .oneTo = {0, 0}, .frames = 2, .second = false},
         {"missed tap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto frog = idleFrog(h);
        pull(h, frog->hitBox.center, c.fingers);
        EXPECT_EQ(h.events(), c.events);
        if (frog->alive()) {
            EXPECT_EQ(frog->gestureCount, 0) << "the attempt is cleared";
            EXPECT_EQ(frog->hp, 1);
        }
    }
}

TEST(Frog, LiftingAtExactlyFortyApartTearsItWhileHoldingThereDoesNot) {
    AnimalStage h;
    auto frog = idleFrog(h);
    auto& input = h.rt.platform().input();
    // Whole numbers: the bounds are met exactly.
    const vec2 c{std::round(frog->hitBox.center.x), std::round(frog->hitBox.center.y)};
    const auto one = input.touchBegan({c.x - 5, c.y});
    const auto two = input.touchBegan({c.x + 5, c.y});
    h.frames(1);
    // The first finger ends 20 to the left of its touch-down, the second 20 to the right.
    input.touchMoved(one, {c.x - 25, c.y});
    input.touchMoved(two, {c.x - 5 + 20, c.y});
    // Ten frames at a gap of exactly 40 show that the strict bound keeps failing however long the
    // fingers rest there.
    h.frames(10);
    EXPECT_TRUE(frog->alive());
    EXPECT_EQ(frog->hp, 1);
    // The second finger lifts first here, the reverse of pull(), so the inclusive bound must apply
    // to that finger's release too.
    input.touchEnded(two, {c.x + 15, c.y});
    h.frames(1);
    EXPECT_FALSE(frog->alive());
    input.touchEnded(one, {c.x - 25, c.y});
    h.frames(1);
    EXPECT_EQ(h.events(), (Trace{"dead frog", "destroyed frog"})) << "neither finger a miss";
}

TEST(Frog, AThirdFingerIsNotClaimed) {
    AnimalStage h;
    auto frog = idleFrog(h);
    auto& input = h.rt.platform().input();
    const vec2 c = frog->hitBox.center;
    // These two fingers are never lifted, so the single miss in the trace can come only from the
    // third.
    input.touchBegan({c.x - 3, c.y});
    input.touchBegan({c.x + 3, c.y});
    h.frames(1);
    EXPECT_EQ(frog->gestureCount, 2);
    const auto third = input.touchBegan({c.x, c.y + 3});
    h.frames(1);
    EXPECT_EQ(frog->gestureCount, 2);
    EXPECT_EQ(frog->activeGestureCount, 2);
    input.touchEnded(third, {c.x, c.y + 3});
    h.frames(1);
    EXPECT_EQ(h.events(), (Trace{"missed tap"}));
}

TEST(Frog, InTheHandheldLookItPlaysItsDeadAnimation) {
    AnimalStage h;
    h.rt.fw().platform.input();
    for (const char* sheet : {"lcdHandheld"})
        if (!tessomar::Sprite::isLoaded(sheet)) tessomar::Sprite::loadSheet(sheet);
    auto frog = idleFrog(h, {{"lcdHandheld", true}});
    ASSERT_TRUE(frog);
    frog->autoHit();
    // A torn frog is no longer alive a frame later, but this one stays alive in the Dying phase
    // while its dead animation plays.
    EXPECT_TRUE(frog->alive());
    EXPECT_EQ(frog->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(frog->animalSprite->animation, "dead");
}

}  // namespace
