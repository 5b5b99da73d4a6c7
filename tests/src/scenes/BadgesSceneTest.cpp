/*
 * Drives the badge screen with simulated touches, back-key presses and direct calls, then checks
 * both what is on screen and the badge record the scene holds. A test usually builds a record with
 * badgesWith, starts a MenuRun on it and reaches the scene through openBadges, whose result must
 * be non-null before the rest makes sense. Where saving is tested, one run has to end before a
 * second starts on the same data folder. Selections need a pause between them, because the scene
 * drops one that follows another too closely.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/Badge.h"
#include "game/GameEvents.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "platform/WallClock.h"
#include "scenes/Badges.h"
#include "src/scenes/MenuRun.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"
#include "tutorials/BadgeTutorial.h"

namespace {

using nlohmann::json;
using pbtest::badgesWith;
using pbtest::MenuRun;

// A screen past its first visit, so no lesson stands in the way.
MenuRun::Options seen(json badges, std::function<void(pb::DebugConfig&)> debug = {}) {
    return {.records = {{"badges", std::move(badges)}, {"badgeTutorialShown", true}},
            .debug = std::move(debug)};
}

// Goes through the title before asking for the badge scene; target is the scene that the back
// button and the back key lead to. Null means one of the two scenes was not reached. The half
// second lets the screen settle before a test sends input.
pb::Badges* openBadges(MenuRun& run, pb::SceneId target = pb::SceneId::Title) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(pb::BadgesOptions{.target = target});
    if (!run.runTo(pb::SceneId::Badges)) return nullptr;
    run.seconds(0.5);
    return run.sceneAs<pb::Badges>();
}

// Asks the slot's display object for its own origin, so the offsets of its parents, such as the
// page it sits on, are counted in. A point built from fixed numbers would miss as soon as the
// layout moved.
platform::Point where(pb::Badge& badge) {
    return badge.slot().getDisplayObject().localToContent({0, 0});
}
// Slots count from 1, which puts them at x 110, 160 and 210. All three points lie inside the drop
// areas tested at the end of the file.
platform::Point slotPoint(int slot) {
    return {60.0 + 50 * slot, 22};
}

// A finger put on the badge, moved in steps to `to` and lifted there.
void drag(MenuRun& run, pb::Badge& badge, platform::Point to) {
    run.drag(where(badge), to);
    run.seconds(0.2);  // past the selection guard
}

// An empty slot reads as an empty string, so the expected slots can be compared as plain text
// without a null check in each test.
std::string slotKey(pb::Badges& scene, int slot) {
    auto* b = scene.equippedBadge(slot);
    return b ? b->id : "";
}

// A page badge dropped on a filled slot replaces what was there, while a badge dragged from one
// slot to another filled one swaps with it. Dropping a slot's badge outside the slots unequips it.
TEST(BadgesScene, DragsIntoOutOfAndBetweenTheEquipSlots) {
    struct Case {
        const char* what;
        std::vector<std::string> equipped;
        std::string dragged;      // a page badge, or "slot N"
        std::optional<int> onto;  // none: dropped on the page area
        std::vector<std::string> slots;
        json list;
    };
    // The expected list keeps null for an empty slot that comes before a filled one and has
    // nothing after the last filled one: fox in slot 2 alone gives null, fox, and taking fox out
    // of slot 2 behind wolf gives just wolf. The empty list is written as json::array() because
    // empty braces would make a JSON null, which does not compare equal to it.
    const Case cases[] = {
        {"page to an empty slot", {}, "fox", 2, {"", "fox", ""}, {nullptr, "fox"}},
        {"page onto a filled slot", {"wolf"}, "fox", 1, {"fox", "", ""}, {"fox"}},
        {"slot 1 onto a filled slot 3",
         {"wolf", "bat", "fox"},
         "slot 1",
         3,
         {"fox", "bat", "wolf"},
         {"fox", "bat", "wolf"}},
        {"slot 1 onto an empty slot 3",
         {"wolf"},
         "slot 1",
         3,
         {"", "", "wolf"},
         {nullptr, nullptr, "wolf"}},
        {"slot out to the page",
         {"wolf", "fox"},
         "slot 2",
         std::nullopt,
         {"wolf", "", ""},
         {"wolf"}},
        {"page badge dropped on the page", {}, "fox", std::nullopt, {"", "", ""}, json::array()},
        {"slot onto its own slot", {"wolf"}, "slot 1", 1, {"wolf", "", ""}, {"wolf"}},
    };
    // A new run for each case, so the slots start from that case's equipped list and not from the
    // previous drag.
    for (const auto& c : cases) {
        MenuRun run(seen(badgesWith({"fox", "wolf", "bat"}, c.equipped)));
        auto* scene = openBadges(run);
        ASSERT_NE(scene, nullptr) << c.what;
        // Finding "slot " at position 0 serves as a starts-with test, and the last character minus
        // '0' gives the number, so "slot 3" becomes 3. This works for single digits only. A slot's
        // badge and the page badge with the same key are reached by different calls.
        pb::Badge* dragged = c.dragged.rfind("slot ", 0) == 0
                                 ? scene->equippedBadge(c.dragged.back() - '0')
                                 : scene->badge(c.dragged);
        ASSERT_NE(dragged, nullptr) << c.what;
        // A slot's badge is freed when it is dragged out, so it is looked at through a weak hold.
        const std::weak_ptr<tessomar::Object> held = dragged->weak_from_this();
        // Without a target slot the badge is dropped at y 150, well outside the drop areas, which
        // stop at y 45.
        const auto to = c.onto ? slotPoint(*c.onto) : platform::Point{200, 150};
        drag(run, *dragged, to);
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(slotKey(*scene, s), c.slots[s - 1]) << c.what << s;
        const auto& record = scene->badgesData();
        // The record says twice what is equipped: as a list in slot order and as a flag on each
        // badge. Both are checked, since a change that updates only one would leave them
        // disagreeing.
        EXPECT_EQ(record["equipped"], c.list) << c.what;
        for (const char* key : {"fox", "wolf", "bat"}) {
            const bool in = std::find(c.slots.begin(), c.slots.end(), key) != c.slots.end();
            EXPECT_EQ(record[key]["equipped"], in) << c.what << " " << key;
            // An equipped badge stays on its page as a shadow; the others can be dragged.
            EXPECT_EQ(scene->badge(key)->draggable, !in) << c.what << " " << key;
            EXPECT_EQ(scene->badge(key)->image().isVisible, !in) << c.what << " " << key;
        }
        // The lock gives null when the badge was freed by the drag, and then there is nothing left
        // to check. A badge that is still alive must have let go of its dragged copy. The cast is
        // valid because the weak hold was taken from a Badge.
        const auto still = std::static_pointer_cast<pb::Badge>(held.lock());
        EXPECT_EQ(still && still->alive() ? still->draggedCopy() : nullptr, nullptr) << c.what;
    }
}

TEST(BadgesScene, TheRecordIsSavedOnLeavingAndTheSlotsComeBack) {
    const auto dir = std::filesystem::temp_directory_path() / "pb-badges-scene-save";
    // Files left by a run that stopped halfway would otherwise be loaded as the starting record.
    std::filesystem::remove_all(dir);
    {
        // The inner block destroys the first run before the second one opens the same folder.
        auto options = seen(badgesWith({"fox", "wolf"}, {"wolf"}));
        options.dataDir = dir;
        MenuRun run(options);
        auto* scene = openBadges(run, pb::SceneId::Arcade);
        ASSERT_NE(scene, nullptr);
        // With wolf in slot 1 and fox in slot 3, slot 2 stays empty, so the saved list has to keep
        // the gap for fox to come back in the right place.
        drag(run, *scene->badge("fox"), slotPoint(3));
        run.press(scene->backButton());
        EXPECT_TRUE(run.logged("[Badges] Return to Arcade"));
        ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    }
    // No records are passed this time, so the slots can be filled only from what the first run
    // saved.
    MenuRun run({.dataDir = dir});
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(slotKey(*scene, 1), "wolf");
    EXPECT_EQ(slotKey(*scene, 3), "fox");
    std::filesystem::remove_all(dir);
}

TEST(BadgesScene, ATouchThatBarelyMovesOnlySelectsAndALockedBadgeIsNeverDragged) {
    MenuRun run(seen(badgesWith({"fox"})));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    auto& input = run.rt->platform().input();
    auto& fox = *scene->badge("fox");
    const auto at = where(fox);
    // Touches are sent by hand here, since the test has to look at the badge between the start,
    // the move and the end. A frame runs after each step to let the scene handle it.
    auto id = input.touchBegan(at);
    run.frames(1);
    ASSERT_NE(fox.draggedCopy(), nullptr);
    EXPECT_FALSE(fox.draggedCopy()->isVisible) << "the copy shows once dragging begins";
    // Six units on both axes is a shift of about 8.5, still too short to begin a drag, so lifting
    // the finger counts as a selection and the equipped list stays empty.
    input.touchMoved(id, {at.x + 6, at.y + 6});
    run.frames(1);
    EXPECT_FALSE(fox.dragging());
    input.touchEnded(id, {at.x + 6, at.y + 6});
    run.frames(1);
    EXPECT_EQ(scene->selectedBadge(), &fox);
    EXPECT_EQ(fox.slot().animation.value_or(""), "slot_selected");
    EXPECT_EQ(fox.draggedCopy(), nullptr);
    EXPECT_TRUE(fox.image().isVisible);
    EXPECT_EQ(scene->badgesData()["equipped"], json::array());

    // Waits out the selection guard; otherwise the touch on the rabbit would be ignored because
    // fox was selected just before.
    run.seconds(0.2);
    auto& rabbit = *scene->badge("rabbit");
    id = input.touchBegan(where(rabbit));
    run.frames(1);
    EXPECT_EQ(rabbit.draggedCopy(), nullptr);
    // The finger goes all the way to slot 1, where a draggable badge would be equipped. For the
    // locked one the touch ends as a selection, which also puts fox's slot back to its plain
    // picture.
    input.touchMoved(id, slotPoint(1));
    input.touchEnded(id, slotPoint(1));
    run.frames(1);
    EXPECT_EQ(scene->equippedBadge(1), nullptr);
    EXPECT_EQ(scene->selectedBadge(), &rabbit);
    EXPECT_EQ(fox.slot().animation.value_or(""), "slot");
}

TEST(BadgesScene, TheDetailsNameTheBadgeItsRequirementAndItsEffect) {
    auto badges = badgesWith({"fox"});
    badges["rabbit"]["progress"] = 120;
    struct Case {
        const char* key;
        std::string badge, requirement, effect;
    };
    // An empty requirement means the text is not compared in the loop; the rabbit's contains its
    // progress and is checked after it. The effect is compared even when empty, so a locked badge
    // must not reveal one.
    const Case cases[] = {
        {"fox", "fox", "Kill 5000 foxes", "> Foxes hide as soon as they are out (Score +10%)"},
        {"rabbit", "locked", "", ""},
        {"credits", "locked", "?", ""},
    };
    MenuRun run(seen(badges));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    auto& lang = *tessomar::ctx().lang;
    for (const auto& c : cases) {
        auto* badge = scene->badge(c.key);
        ASSERT_NE(badge, nullptr);
        // Selected as a touch would, past the guard.
        run.seconds(0.2);
        scene->onBadgeSelect(*badge);
        ASSERT_NE(scene->detailsBadge(), nullptr);
        EXPECT_EQ(scene->detailsBadge()->animation.value_or(""), c.badge) << c.key;
        EXPECT_EQ(scene->titleText(), lang.translate(std::string("badgeTitle_") + c.key));
        if (!c.requirement.empty()) {
            EXPECT_EQ(scene->requirementText(), c.requirement) << c.key;
        }
        EXPECT_EQ(scene->effectText(), c.effect) << c.key;
    }
    EXPECT_EQ(scene->requirementText(), "?");
    run.seconds(0.2);
    scene->onBadgeSelect(*scene->badge("rabbit"));
    const auto& rabbit = scene->requirementText();
    // Only the count reached is checked, up to the slash, so the test does not depend on the goal
    // that follows it.
    EXPECT_NE(rabbit.find(" (120/"), std::string::npos) << rabbit;
}

// No frame runs between the first two selections, so the second falls inside the guard and fox
// stays selected. After 0.15 seconds the same call succeeds. Neither badge is unlocked, which does
// not prevent selecting it.
TEST(BadgesScene, TheSelectionGuardIgnoresASecondTouchWithinATenthOfASecond) {
    MenuRun run(seen(badgesWith({})));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    scene->onBadgeSelect(*scene->badge("fox"));
    scene->onBadgeSelect(*scene->badge("wolf"));
    EXPECT_EQ(scene->selectedBadge(), scene->badge("fox"));
    run.seconds(0.15);
    scene->onBadgeSelect(*scene->badge("wolf"));
    EXPECT_EQ(scene->selectedBadge(), scene->badge("wolf"));
}

TEST(BadgesScene, SelectingANewBadgeClearsItsMarkForGood) {
    auto badges = badgesWith({"fox"});
    badges["fox"]["new"] = true;
    const auto dir = std::filesystem::temp_directory_path() / "pb-badges-scene-new";
    std::filesystem::remove_all(dir);
    {
        auto options = seen(badges);
        options.dataDir = dir;
        MenuRun run(options);
        auto* scene = openBadges(run);
        ASSERT_NE(scene, nullptr);
        // The icon has to be there first, or finding none after the selection would prove nothing.
        ASSERT_NE(scene->badge("fox")->newIcon(), nullptr);
        scene->onBadgeSelect(*scene->badge("fox"));
        EXPECT_EQ(scene->badge("fox")->newIcon(), nullptr);
        run.backKey();
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    }
    MenuRun run({.dataDir = dir});
    // Reads the stored record without opening the badge scene, so the cleared mark must have come
    // from the first run's save.
    EXPECT_EQ((*run.app().data().retrieve("badges"))["fox"]["new"], false);
    std::filesystem::remove_all(dir);
}

TEST(BadgesScene, ThePageButtonsHideAtEitherEnd) {
    MenuRun run(seen(badgesWith({})));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->leftButton().visible());
    EXPECT_TRUE(scene->rightButton().visible());
    // The scene opens on page 1, so the loop starts with the page the first press leads to. Half a
    // second is enough for the turn to finish, which the exact alpha values of 1 and 0 depend on.
    for (int page = 2; page <= pb::Badges::kPages; ++page) {
        run.press(scene->rightButton());
        run.seconds(0.5);
        EXPECT_EQ(scene->currentGroup(), page);
        EXPECT_TRUE(scene->leftButton().visible());
        EXPECT_EQ(scene->dot(page).animation.value_or(""), "on");
        EXPECT_EQ(scene->dot(page - 1).animation.value_or(""), "off");
        EXPECT_DOUBLE_EQ(scene->page(page).alpha, 1);
        EXPECT_DOUBLE_EQ(scene->page(page - 1).alpha, 0);
    }
    EXPECT_FALSE(scene->rightButton().visible());
    run.press(scene->leftButton());
    run.seconds(0.5);
    // One page back from the last, so the literal 4 holds as long as kPages is 5.
    EXPECT_EQ(scene->currentGroup(), 4);
    EXPECT_TRUE(scene->rightButton().visible());
    EXPECT_DOUBLE_EQ(scene->page(4).x, 80);
}

TEST(BadgesScene, TheFirstVisitOpensTheLessonAndTheBackKeyClosesItFirst) {
    // Leaves out badgeTutorialShown, which is what makes the scene treat this as a first visit.
    MenuRun run({.records = {{"badges", badgesWith({})}}});
    auto* scene = openBadges(run, pb::SceneId::Arcade);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(run.logEvent("badgesScene"));
    EXPECT_TRUE(run.logged("[Badges] Help"));
    EXPECT_NE(dynamic_cast<pb::BadgeTutorial*>(scene->tutorial()), nullptr);
    // The flag is stored when the lesson opens, not when it is closed, so it is already set while
    // the lesson is still showing.
    EXPECT_EQ(*run.app().data().retrieve("badgeTutorialShown"), true);
    run.seconds(1);
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Badges.Back: Hide tutorial"));
    run.seconds(1);
    EXPECT_EQ(scene->tutorial(), nullptr);

    // The help button opens it again and holds the page buttons until it goes.
    run.press(scene->helpButton());
    EXPECT_NE(scene->tutorial(), nullptr);
    EXPECT_FALSE(scene->rightButton().enabled());
    run.seconds(1);
    run.backKey();
    run.seconds(1);
    EXPECT_EQ(scene->tutorial(), nullptr);
    EXPECT_TRUE(scene->rightButton().enabled());
    EXPECT_TRUE(scene->helpButton().enabled());

    // With no lesson open, the same key now leaves the scene for its target.
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Badges.Back: Return to Arcade"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Arcade));
}

TEST(BadgesScene, AnEquippedLockedBadgeEmptiesTheWholeList) {
    // Wolf is listed as equipped without being unlocked. That one bad entry clears the list for
    // fox too, although fox is unlocked, and makes fox draggable on its page again.
    auto badges = badgesWith({"fox"}, {"fox", "wolf"});
    MenuRun run(seen(badges));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(
        run.logged("[Badge] Badge wolf is equipped but not unlocked: Remove equipped badges"));
    EXPECT_EQ(scene->badgesData()["equipped"], json::array());
    EXPECT_EQ(scene->badgesData()["fox"]["equipped"], false);
    EXPECT_EQ(scene->equippedBadge(1), nullptr);
    EXPECT_TRUE(scene->badge("fox")->draggable);
}

TEST(BadgesScene, UnlockBadgesLetsLockedBadgesBeDraggedAndShown) {
    // The record unlocks nothing; the debug switch alone allows the drag.
    MenuRun run(seen(badgesWith({}), [](pb::DebugConfig& d) { d.unlockBadges = true; }));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    auto& bear = *scene->badge("fox");
    EXPECT_EQ(bear.shadow().animation.value_or(""), "fox");
    drag(run, bear, slotPoint(1));
    EXPECT_EQ(slotKey(*scene, 1), "fox");
}

TEST(BadgesScene, ABrokenDayStreakShowsNoProgress) {
    const double now = platform::wallClockSeconds();
    auto badges = badgesWith({});
    badges["week"]["progress"] = 4;
    // Three days without an entry break the streak for week, while month was last counted now and
    // keeps its 12.
    badges["week"]["lastTime"] = now - 3 * 86400;
    badges["month"]["progress"] = 12;
    badges["month"]["lastTime"] = now;
    MenuRun run(seen(badges));
    auto* scene = openBadges(run);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->badgesData()["week"]["progress"], 0);
    // Only the progress is reset; the time of the last entry stays as it was.
    EXPECT_EQ(scene->badgesData()["week"]["lastTime"], now - 3 * 86400);
    EXPECT_EQ(scene->badgesData()["month"]["progress"], 12);
}

TEST(BadgesScene, ASynchronisationReloadsTheScreenWithItsTarget) {
    MenuRun run(seen(badgesWith({})));
    auto* scene = openBadges(run, pb::SceneId::Arcade);
    ASSERT_NE(scene, nullptr);
    tessomar::ctx().bus.send(pb::BadgesSynchronized{});
    // The message opens a lesson rather than reloading at once; the reload comes after it is
    // closed.
    ASSERT_NE(scene->tutorial(), nullptr);
    run.seconds(1);
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Badges.Back: Hide tutorial"));
    run.seconds(1);
    ASSERT_TRUE(run.runTo(pb::SceneId::Badges));
    // One showing from openBadges and one from the reload. The back key then proves that the new
    // scene still has Arcade as its target.
    EXPECT_EQ(run.count("[Scene] Show scene Badges"), 2);
    run.backKey();
    EXPECT_TRUE(run.runTo(pb::SceneId::Arcade));
}

TEST(BadgesScene, DropAreasCoverTheSlotsFromLeftToRight) {
    struct Case {
        double x, y;
        std::optional<int> slot;
    };
    // The area runs from x 80 to 240 and y -20 to 45, edges included. A third of its width is
    // about 53.3, so slot 1 ends near 133.3: x 133 still belongs to it and 134 to slot 2.
    for (const Case c : {Case{80, 0, 1}, Case{133, 0, 1}, Case{134, 45, 2}, Case{240, -20, 3},
                         Case{79, 0, std::nullopt}, Case{241, 0, std::nullopt},
                         Case{160, 46, std::nullopt}, Case{160, -21, std::nullopt}})
        EXPECT_EQ(pb::Badges::dropSlot({c.x, c.y}), c.slot) << c.x << "," << c.y;
}

}  // namespace
