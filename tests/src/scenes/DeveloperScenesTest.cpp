/*
 * Drives the developer menu and the sandbox scene in a whole run of the game, by taps and key
 * presses, and checks the switches, the saved records and the scenes that result. The tests go
 * from window to window by button label: one helper reaches the menu by way of the title, another
 * finds a button and taps it. Results are read from the run's live config and save, so a check
 * right after a tap sees what that tap changed. A test makes its run first and the window clean-up
 * second, and that order settles which of them goes first at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellEvents.h"
#include "config/Levels.h"
#include "game/BadgeUnlocker.h"
#include "scenes/DebugMenu.h"
#include "scenes/Sandbox.h"
#include "sfx/ChainsawHit.h"
#include "src/scenes/MenuRun.h"
#include "tessomar/Sprite.h"
#include "tessomar/dev/MenuButton.h"
#include "tessomar/dev/MenuWindow.h"
#include "tessomar/dev/WindowManager.h"

namespace {

using nlohmann::json;
using pbtest::badgesWith;
using pbtest::MenuRun;

// The window stack outlives a run that ends on the menu: it goes with the run.
struct WindowsCleared {
    // Locals are destroyed in reverse order, so declaring this after the run removes the windows
    // while the run still exists, also when an ASSERT leaves the test early.
    ~WindowsCleared() { tessomar::WindowManager::removeAllWindows(); }
};

// Gives null when either scene is not reached in time, so callers assert on the result before
// using it. The pointer belongs to the running scene and must not be used once the menu has been
// left.
pb::DebugMenu* openMenu(MenuRun& run) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(pb::DebugMenuOptions{});
    if (!run.runTo(pb::SceneId::DebugMenu)) return nullptr;
    return run.sceneAs<pb::DebugMenu>();
}

// Taps the top window's button of that label; false when there is none.
bool press(MenuRun& run, pb::DebugMenu& menu, const std::string& label) {
    auto* b = menu.button(label);
    if (!b) return false;
    // A button's own coordinates start at its top left corner, so half its size is its centre; a
    // button 125 wide is tapped 62.5 from its left edge. The point is converted because the tap is
    // given in content coordinates.
    const auto at = b->getDisplayObject().localToContent({b->width / 2, b->height / 2});
    run.tapAt(at.x, at.y);
    return true;
}

TEST(DebugMenu, EnteringItTurnsTheDeveloperModeOnAndOpensTheMainMenu) {
    // The mode starts off, so finding it on below can only come from entering the menu.
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.activated = false; }});
    WindowsCleared cleared;
    auto* menu = openMenu(run);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(run.app().config.debug.activated);
    EXPECT_TRUE(run.app().config.debug.showDebugMenu);
    EXPECT_TRUE(run.logged("[Debug] Open menu"));
    EXPECT_TRUE(run.logEvent("debugScene"));
    ASSERT_NE(menu->topWindow(), nullptr);
    std::vector<std::string> labels;
    for (const auto& b : menu->topWindow()->buttons()) labels.push_back(b->text());
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Scene select", "Level select", "Test Animals", "Game",
                                        "Graphics", "Sound", "Save", "Mail", "Back"}));
    EXPECT_DOUBLE_EQ(menu->topWindow()->buttons()[0]->width, 125);
}

// Every case starts and ends on the main menu: it opens the window, taps the switch twice and goes
// back. The second tap restores the value, so no switch stays changed for the cases after it.
TEST(DebugMenu, EachToggleFlipsItsSwitchAndShowsItSelected) {
    struct Case {
        const char* window;
        const char* label;
        // A pointer to member lets one loop read any of the switches from the live config; a new
        // switch needs only a new row in the table.
        bool pb::DebugConfig::*member;
    };
    const Case cases[] = {
        {"Game", "No damage", &pb::DebugConfig::noDamage},
        {"Game", "No time limit", &pb::DebugConfig::noTimeLimit},
        {"Game", "No escape", &pb::DebugConfig::noEscape},
        {"Game", "Max spawn rate", &pb::DebugConfig::maxSpawnRate},
        {"Game", "Quick levels", &pb::DebugConfig::quickLevels},
        {"Game", "Keep combo", &pb::DebugConfig::keepCombo},
        {"Game", "Auto speed kills", &pb::DebugConfig::autoSpeedKills},
        {"Game", "Auto hit", &pb::DebugConfig::autoHit},
        {"Game", "Auto play", &pb::DebugConfig::autoPlay},
        {"Game", "One animal", &pb::DebugConfig::oneAnimal},
        {"Game", "One HP", &pb::DebugConfig::oneHp},
        {"Graphics", "Show FPS", &pb::DebugConfig::showFPS},
        {"Graphics", "Draw bounds", &pb::DebugConfig::drawBounds},
        {"Graphics", "No particles", &pb::DebugConfig::noParticles},
        {"Sound", "Mute music", &pb::DebugConfig::muteMusic},
        {"Save", "Unlock modes", &pb::DebugConfig::unlockModes},
        {"Save", "Unlock challenges", &pb::DebugConfig::unlockChallenge},
        {"Save", "Unlock badges", &pb::DebugConfig::unlockBadges},
    };
    // One switch starts on, so the loop also covers the way from on to off: "No escape" reads
    // true, then false, then true again.
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.noEscape = true; }});
    WindowsCleared cleared;
    auto* menu = openMenu(run);
    ASSERT_NE(menu, nullptr);
    std::vector<bool> fps;
    // The subscription has to live through the whole loop. It writes into fps by reference, so fps
    // is declared before it and outlives it.
    auto sub = tessomar::ctx().bus.on<pb::SetFpsVisible>(
        [&fps](const pb::SetFpsVisible& e) { fps.push_back(e.status); });
    auto& debug = run.app().config.debug;
    for (const auto& c : cases) {
        ASSERT_TRUE(press(run, *menu, c.window)) << c.window;
        // The same button is read again after each tap, so this relies on a toggle changing the
        // button in place and not rebuilding the window.
        auto* b = menu->button(c.label);
        ASSERT_NE(b, nullptr) << c.label;
        const bool before = debug.*c.member;
        EXPECT_EQ(b->selected, before) << c.label << ": a switch on opens selected";
        press(run, *menu, c.label);
        EXPECT_EQ(debug.*c.member, !before) << c.label;
        EXPECT_EQ(b->selected, !before) << c.label;
        press(run, *menu, c.label);
        EXPECT_EQ(debug.*c.member, before) << c.label;
        ASSERT_TRUE(press(run, *menu, "Back"));
        // One window left means that only the main menu is open, which the next case needs to find
        // its window's button.
        EXPECT_EQ(menu->windowCount(), 1u);
    }
    // Only the two taps on "Show FPS" send this event, on and then off; the other seventeen
    // switches add nothing to the list.
    EXPECT_EQ(fps, (std::vector<bool>{true, false}));
}

TEST(DebugMenu, TheBackKeyClosesTheLevelListThenLeavesForTheTitle) {
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.firstLevel = 3; }});
    WindowsCleared cleared;
    auto* menu = openMenu(run);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(press(run, *menu, "Level select"));
    const auto& levels = run.app().config.modes.arcade.levels;
    auto* window = menu->topWindow();
    // One button for each level, and one more that is not a level.
    ASSERT_EQ(window->buttons().size(), levels.size() + 1);
    // firstLevel counts from 1 and the buttons from 0, so level 3 is the button at index 2.
    EXPECT_TRUE(window->buttons()[2]->selected);
    EXPECT_FALSE(window->buttons()[0]->selected);
    EXPECT_EQ(window->buttons()[4]->text(), levels[4].name);
    // Every button lies on the screen.
    for (const auto& b : window->buttons()) {
        // The far corner is the button's full size in its own coordinates. It is held against a
        // content area of 320 by 200, so a longer level list that runs over the right or bottom
        // edge fails here.
        const auto bottom = b->getDisplayObject().localToContent({b->width, b->height});
        EXPECT_LE(bottom.y, 200) << b->text();
        EXPECT_LE(bottom.x, 320) << b->text();
    }
    // With the list on top, the back key closes just that window; the main menu beneath must be
    // visible again and not merely still counted.
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] DebugMenu.Back: Go back"));
    EXPECT_EQ(menu->windowCount(), 1u);
    EXPECT_TRUE(menu->topWindow()->getDisplayObject().isVisible);

    ASSERT_TRUE(press(run, *menu, "Level select"));
    ASSERT_TRUE(press(run, *menu, levels[4].name));
    // The button at index 4 stores 5, the same count from 1 as above, and choosing a level also
    // closes the list.
    EXPECT_EQ(run.app().config.debug.firstLevel, 5);
    EXPECT_EQ(menu->windowCount(), 1u);

    // Now the main menu is the only window, so the same key leaves the scene.
    run.backKey();
    EXPECT_TRUE(run.runTo(pb::SceneId::Title));
}

TEST(DebugMenu, ATestLevelStartsTheGameOnItsNumber) {
    MenuRun run;
    WindowsCleared cleared;
    auto* menu = openMenu(run);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(press(run, *menu, "Test Animals"));
    const auto& tests = run.app().config.modes.test.levels;
    // The second test level is used below, so the list must hold at least two.
    ASSERT_GE(tests.size(), 2u);
    ASSERT_TRUE(press(run, *menu, tests[1].name));
    // Starting a level closes the main menu as well, so no developer window is left over the game.
    EXPECT_EQ(menu->windowCount(), 0u);
    EXPECT_TRUE(run.runTo(pb::SceneId::Game));
}

// A partial ending turns skipCredits on and a full one leaves it off. The menu only sets switches;
// showCredits is what is spent on the way, and it must be off again once the credits are reached.
TEST(DebugMenu, AnEndingSetsItsSwitchesAndTheTitleGoesOnToTheCredits) {
    struct Case {
        const char* label;
        const char* difficulty;
        bool partial;
    };
    for (const Case c : {Case{"Ending Easy (Partial)", "easy", true},
                         Case{"Ending Nightmare (Full)", "nightmare", false}}) {
        MenuRun run;
        WindowsCleared cleared;
        auto* menu = openMenu(run);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(press(run, *menu, "Scene select"));
        ASSERT_TRUE(press(run, *menu, c.label));
        const auto& debug = run.app().config.debug;
        EXPECT_EQ(debug.defaultDifficulty, c.difficulty);
        EXPECT_EQ(debug.skipCredits, c.partial);
        EXPECT_TRUE(run.runTo(pb::SceneId::Credits)) << c.label;
        EXPECT_FALSE(debug.showCredits);
    }
}

TEST(DebugMenu, ResetsTakeTheDefaultsInPlaceSoTheBadgeUnlockerKeepsUp) {
    // The save starts away from the defaults checked below: the score of 1234 must become 0 and
    // the language "de" must become false.
    MenuRun run({.records = {{"badges", badgesWith({"fox", "wolf"}, {"fox"})},
                             {"highscores", {{"hard", {{"score", 1234}}}}},
                             {"lang", "de"}}});
    WindowsCleared cleared;
    auto* menu = openMenu(run);
    ASSERT_NE(menu, nullptr);
    auto& unlocker = *run.app().badgeUnlocker;
    ASSERT_TRUE(press(run, *menu, "Save"));
    ASSERT_TRUE(press(run, *menu, "Reset badges"));
    EXPECT_EQ(unlocker.badgesData()["fox"]["unlocked"], false);
    EXPECT_EQ(unlocker.badgesData()["equipped"], json::array());
    // The addresses are compared, not the contents: the unlocker and the save must share one
    // object. A reset that stored a new object would leave the unlocker reading and changing the
    // old one.
    EXPECT_EQ(run.app().data().retrieve("badges").get(), &unlocker.badgesData());
    // Resetting the badges touches no other record, so the score is still there until its own
    // reset.
    EXPECT_EQ((*run.app().data().retrieve("highscores"))["hard"]["score"], 1234);

    ASSERT_TRUE(press(run, *menu, "Reset highscores"));
    EXPECT_EQ((*run.app().data().retrieve("highscores"))["hard"]["score"], 0);
    ASSERT_TRUE(press(run, *menu, "Reset all"));
    EXPECT_EQ(*run.app().data().retrieve("lang"), false);
    // The full reset has to keep the shared badge object too.
    EXPECT_EQ(run.app().data().retrieve("badges").get(), &unlocker.badgesData());
}

// With POUNCEBERRY_KEEP_SCREENS=folder the screen is kept there as <name>.png.
void keepScreen(MenuRun& run, const std::string& name) {
    const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENS");
    if (!keep) return;
    std::string error;
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    ASSERT_TRUE(run.rt->screenshot(name + ".png", error)) << error;
    // copy_file throws when the copy fails, for instance when the folder does not exist, so the
    // folder has to be made beforehand.
    std::filesystem::copy_file(run.rt->dataDir() / (name + ".png"),
                               std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
}

// Miss and Inside both cross no edge, so they are told apart by where the ends lie. The Inside
// segment runs from (-3, -5) to (3, 5) about the centre; Once has one end within the box, and
// Twice has both ends outside but passes through.
TEST(Sandbox, SegmentsAreColouredByHowTheyCrossTheBox) {
    const tessomar::obb box({265, 155}, 30, 50, 20);
    using C = pb::Sandbox::Crossing;
    struct Case {
        tessomar::vec2 from, to;
        C crossing;
    };
    const Case cases[] = {
        {{225, 105}, {238, 118}, C::Miss},
        {{262, 150}, {268, 160}, C::Inside},
        {{256, 126}, {253, 185}, C::Twice},
        {{230, 150}, {253, 145}, C::Once},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pb::Sandbox::crossing(box, c.from, c.to), c.crossing) << c.from << " " << c.to;
}

TEST(Sandbox, DrawsItsTestsRunsItsEffectsOnTouchAndQuitsOnTheBackKey) {
    MenuRun run;
    WindowsCleared cleared;
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    auto* menu = openMenu(run);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(press(run, *menu, "Scene select"));
    ASSERT_TRUE(press(run, *menu, "Sandbox"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Sandbox));
    auto* sandbox = run.sceneAs<pb::Sandbox>();
    ASSERT_NE(sandbox, nullptr);
    EXPECT_TRUE(run.logged("dot perp\t90"));
    EXPECT_TRUE(run.logged("dot opp\t180"));
    EXPECT_EQ(sandbox->segments().size(), 20u);
    // Each stored result is worked out again from the segment's own ends and the scene's box, so
    // the check holds wherever the segments are placed.
    for (const auto& s : sandbox->segments())
        EXPECT_EQ(s.crossing, pb::Sandbox::crossing(sandbox->box(), s.from, s.to));
    EXPECT_NE(sandbox->raccoon().getAttachment("fake_eyes"), nullptr);
    EXPECT_NE(sandbox->porcupine().getAttachment("tortoise_shell"), nullptr);

    // The marker goes round its circle, half a turn a second.
    run.seconds(1);
    const auto* marker = sandbox->rotatingMarker().record();
    ASSERT_NE(marker, nullptr);
    // After one second the marker is half a turn from its start. The tolerance of 3 allows for the
    // frames run before the second began.
    EXPECT_NEAR(marker->center.x, 200, 3);
    EXPECT_NEAR(marker->center.y, 40, 3);
    keepScreen(run, "sandbox");

    auto& input = run.rt->platform().input();
    // The finger is put down and held, not tapped, because the chainsaw runs only while the touch
    // lasts; the id is kept so that the same touch can be ended later.
    const auto id = input.touchBegan({150, 100});
    run.frames(2);
    EXPECT_EQ(sandbox->porcupine().animation.value_or(""), "dead");
    ASSERT_EQ(sandbox->chainsawCount(), 1u);
    EXPECT_TRUE(sandbox->lastChainsaw()->started());
    run.frames(10);
    keepScreen(run, "sandbox_touched");
    input.touchEnded(id, {150, 100});
    run.frames(2);
    // Lifting the finger stops the effect but the object can still be asked for, so the test reads
    // its state and not its absence.
    EXPECT_FALSE(sandbox->lastChainsaw()->started());

    // Here the back key asks the platform to exit, where in the developer menu it leads to the
    // title.
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Sandbox.Back: Quit game"));
    EXPECT_TRUE(run.rt->platform().exitRequested());
}

}  // namespace
