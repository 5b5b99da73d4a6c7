// The badge screen's help: it moves on by itself, tap then drag, and its
// next pass puts the screen back.
#include <gtest/gtest.h>

#include "hud/WoodText.h"
#include "src/tutorials/LessonWorld.h"
#include "tutorials/BadgeTutorial.h"

namespace {

struct BadgeLesson : pbtest::LessonWorld {
    std::shared_ptr<pb::BadgeTutorial> badge;
    void TearDown() override {
        // The badge window is not the base's `lesson`, so it has to be destroyed here, before the
        // world under it goes.
        if (badge && badge->alive()) badge->destroy();
        LessonWorld::TearDown();
    }
    // Only the platform's frames: nobody else drives it.
    void run(double s) { rt.frames(static_cast<int>(std::lround(s * 60))); }
    // Runs no frame if the timeline is already at or past t, so times within a pass must ascend.
    // The 1e-9 absorbs rounding in the summed frame times, and the 1200 frame limit (20 s) turns a
    // stalled timeline into failed checks instead of a hang.
    void runTo(double t) {
        for (int i = 0; i < 1200 && badge->timeline()->time() + 1e-9 < t; ++i) rt.frames(1);
    }
};

TEST_F(BadgeLesson, ItTapsTheFlowerBadgeThenDragsItIntoTheFirstSlot) {
    int out = 0;
    badge = pb::BadgeTutorial::create({.onWindowOut = [&] { ++out; }});
    run(0.3);
    EXPECT_EQ(badge->timeline()->time(), 0);  // still sliding in
    run(0.4);
    ASSERT_EQ(badge->phase(), pb::Window::Phase::Idle);
    // The second pass repeats the same checks to prove that the first left nothing changed.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        runTo(1.3);
        EXPECT_FALSE(badge->badgeTitle().getDisplayGroup().isVisible);
        EXPECT_EQ(badge->slot(6).animation.value_or(""), "slot");
        runTo(1.4);
        EXPECT_TRUE(badge->badgeTitle().getDisplayGroup().isVisible);
        EXPECT_EQ(badge->slot(6).animation.value_or(""), "slot_selected");
        runTo(3.65);
        EXPECT_TRUE(badge->draggableBadge().isVisible);
        EXPECT_NEAR(badge->badge(3).opacity, 0.7, 1e-9);
        // The array counts from 0, so kSlots[5] is the place of slot(6). At 3.65 the drag is about
        // half way, and the tolerance of 2 allows for the frame landing slightly late.
        const auto half = (pb::BadgeTutorial::kSlots[5] + pb::BadgeTutorial::kSlots[0]) * 0.5;
        EXPECT_NEAR(badge->draggableBadge().position.x, half.x, 2);
        runTo(3.95);
        EXPECT_TRUE(badge->check().isVisible);
        EXPECT_NEAR(badge->draggableBadge().position.x, pb::BadgeTutorial::kSlots[0].x, 1e-9);
        runTo(5.05);
        EXPECT_TRUE(badge->okButton().visible());
        runTo(5.45);
        EXPECT_TRUE(badge->draggableBadge().isVisible);  // stays until the next pass
        // The time drops below 1 only when the loop restarts, so this waits for the next pass, for
        // 30 frames at most.
        for (int i = 0; i < 30 && badge->timeline()->time() > 1; ++i) rt.frames(1);
        EXPECT_FALSE(badge->draggableBadge().isVisible);
        EXPECT_EQ(badge->badge(3).opacity, 1);
    }
    badge->actionPerformed();
    // 36 frames are enough for the slide-out, after which the callback must have run exactly once.
    run(0.6);
    EXPECT_EQ(out, 1);
}

}  // namespace
