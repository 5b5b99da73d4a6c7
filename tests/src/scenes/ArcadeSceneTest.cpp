/*
 * Opens the arcade menu on chosen saved records and checks what its rows, windows and log events
 * do. A test hands its records to a MenuRun, openArcade() brings the game to the Arcade scene, and
 * presses, the back key and run.seconds() carry it on from there. The scene and its rows belong to
 * the game, so the raw pointers hold while that scene is up and must be fetched again after a
 * reload.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/Badges.h"
#include "game/GameEvents.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "menus/ModalWindow.h"
#include "menus/ResumeSavedGameWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/Arcade.h"
#include "scenes/Title.h"
#include "sfx/Narrator.h"
#include "src/scenes/MenuRun.h"
#include "support/Ink.h"
#include "tutorials/UnlockTutorial.h"

namespace {

using nlohmann::json;
using pbtest::badgesWith;
using pbtest::MenuRun;

// The title is reached first and then left through SceneSwitcher, without pressing its buttons. A
// nullptr means that one of the two scenes did not come up, so callers assert on it before
// touching a row.
pb::Arcade* openArcade(MenuRun& run) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(pb::ArcadeOptions{});
    if (!run.runTo(pb::SceneId::Arcade)) return nullptr;
    return run.sceneAs<pb::Arcade>();
}

TEST(ArcadeScene, AFreshSaveShowsNewRowsAndALockedNightmare) {
    MenuRun run;
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    EXPECT_TRUE(run.logEvent("arcadeScene"));
    for (const auto d : {pb::Difficulty::Easy, pb::Difficulty::Hard}) {
        EXPECT_FALSE(arcade->row(d)->isLocked()) << pb::difficultyName(d);
        EXPECT_NE(arcade->row(d)->newIcon(), nullptr) << pb::difficultyName(d);
    }
    auto* nightmare = arcade->row(pb::Difficulty::Nightmare);
    EXPECT_TRUE(nightmare->isLocked());
    // Being unplayed is not enough for the new mark: a locked row goes without it.
    EXPECT_EQ(nightmare->newIcon(), nullptr);
    EXPECT_EQ(nightmare->medal(), nullptr);
    EXPECT_EQ(arcade->resumeWindow(), nullptr);
}

TEST(ArcadeScene, RecordsShowAsMedalsScoresAndAnOpenNightmare) {
    // A score alone brings no medal: hard has 5 points but progress 0 and gets none, while easy
    // has progress 2 and gets one. Nightmare is open although hard's progress is 0, and with a
    // score of 0 it still counts as new.
    MenuRun run(
        {.records = {{"badges", badgesWith({"arcade_hard_continue"})},
                     {"progress",
                      {{"arcade", {{"easy", 2}, {"hard", 0}, {"nightmare", 0}}}, {"speedrun", 0}}},
                     {"highscores",
                      {{"easy", {{"score", 412000}}},
                       {"hard", {{"score", 5}}},
                       {"nightmare", {{"score", 0}}}}}}});
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    EXPECT_FALSE(arcade->row(pb::Difficulty::Nightmare)->isLocked());
    EXPECT_NE(arcade->row(pb::Difficulty::Nightmare)->newIcon(), nullptr);
    EXPECT_NE(arcade->row(pb::Difficulty::Easy)->medal(), nullptr);
    EXPECT_EQ(arcade->row(pb::Difficulty::Easy)->newIcon(), nullptr);
    EXPECT_EQ(arcade->row(pb::Difficulty::Hard)->medal(), nullptr);
}

TEST(ArcadeScene, ALockedNightmareExplainsItselfThenTheBackKeyLeaves) {
    MenuRun run;
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    run.press(*arcade->row(pb::Difficulty::Nightmare));
    ASSERT_NE(arcade->unlockWindow(), nullptr);
    // The rows are disabled while the window is up, so a press cannot start a run behind it.
    EXPECT_FALSE(arcade->row(pb::Difficulty::Easy)->enabled());
    run.seconds(0.6);
    // The back key closes what is on top first: here the window goes and the menu stays, and the
    // second press below leaves for the title.
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Arcade.Back: Hide tutorial"));
    run.seconds(0.6);
    EXPECT_EQ(arcade->unlockWindow(), nullptr);
    EXPECT_TRUE(arcade->row(pb::Difficulty::Easy)->enabled());
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Arcade);
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Arcade.Back: Return to title"));
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.seconds(0.3);
    EXPECT_TRUE(run.sceneAs<pb::Title>()->secondButtonsShown());
}

TEST(ArcadeScene, AStartedDifficultyReportsItsEquippedBadges) {
    const auto p =
        pb::Arcade::startParameters(pb::Difficulty::Hard, 1200, badgesWith({"fox"}, {"fox"}));
    EXPECT_EQ(p["difficulty"], "hard");
    EXPECT_EQ(p["bestScore"], 1200);
    EXPECT_EQ(p["badge1"], "fox");
    // Empty badge slots are still reported, as empty strings, so one badge gives three keys.
    EXPECT_EQ(p["badge2"], "");
    EXPECT_EQ(p["badge3"], "");
    MenuRun run({.records = {{"badges", badgesWith({"week"}, {"week"})}}});
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    run.press(*arcade->row(pb::Difficulty::Easy));
    // The event is due with the press, before the Game scene comes up.
    const auto* started = run.logEvent("arcadeStarted");
    ASSERT_TRUE(started);
    EXPECT_EQ(started->parameters["badge1"], "week");
    EXPECT_EQ(started->parameters["difficulty"], "easy");
    EXPECT_TRUE(run.runTo(pb::SceneId::Game));
}

TEST(ArcadeScene, ASavedRunOpensTheResumeWindow) {
    // Difficulty and level are enough for the menu to offer the run; the other fields of a save
    // are not needed here.
    MenuRun run({.records = {{"savedGame", {{"difficulty", "easy"}, {"level", 3}}}}});
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    EXPECT_TRUE(run.logged("[Save] Saved game found"));
    EXPECT_NE(arcade->resumeWindow(), nullptr);
}

// Nothing of the menu covers another part of it, on either screen, with a
// seven-digit best score beside each row.
TEST(ArcadeScene, RowsLaurelsScoresAndButtonsStandApartOnTheScreen) {
    const auto text = [](const platform::Bounds& b) {
        return "(" + std::to_string(int(b.xMin)) + "," + std::to_string(int(b.yMin)) + ")-(" +
               std::to_string(int(b.xMax)) + "," + std::to_string(int(b.yMax)) + ")";
    };
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "tablet");
        MenuRun run(
            {.device = phone ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet(),
             .records = {{"highscores",
                          {{"easy", {{"score", 1234567}}},
                           {"hard", {{"score", 7654321}}},
                           {"nightmare", {{"score", 0}}}}}}});
        auto* arcade = openArcade(run);
        ASSERT_NE(arcade, nullptr);
        run.seconds(0.5);
        std::vector<std::pair<std::string, platform::Bounds>> parts;
        for (const auto d : pb::Arcade::kDifficulties) {
            const std::string name(pb::difficultyName(d));
            parts.emplace_back(name, arcade->row(d)->background().image().contentBounds());
            parts.emplace_back(name + " laurels", arcade->laurels(d)->image().contentBounds());
            parts.emplace_back(name + " score", pbtest::inkOf(*arcade->score(d)));
        }
        parts.emplace_back("leaderboards",
                           arcade->leaderboardsButton()->background().image().contentBounds());
        parts.emplace_back("badges", arcade->badgesButton()->background().image().contentBounds());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& [name, box] = parts[i];
            // A part that draws nothing could pass the checks below, so an empty box is a failure
            // of its own.
            EXPECT_FALSE(box.empty) << name;
            EXPECT_TRUE(box.xMin >= 0 && box.xMax <= 320 && box.yMin >= 0 && box.yMax <= 200)
                << name << " " << text(box) << " leaves the screen";
            // Starting at i + 1 compares a pair once and no part with itself: of parts 0, 1 and 2,
            // the pairs are 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(pbtest::overlap(box, parts[j].second))
                    << name << " " << text(box) << " covers " << parts[j].first << " "
                    << text(parts[j].second);
        }
    }
}

TEST(ArcadeScene, TheWeekBadgeSilencesTheNarratorAndChangesNothingElse) {
    for (const bool week : {false, true}) {
        SCOPED_TRACE(week ? "week equipped" : "no badge");
        MenuRun run(
            {.records = {{"badges", week ? badgesWith({"week"}, {"week"}) : badgesWith({})}}});
        auto* arcade = openArcade(run);
        ASSERT_NE(arcade, nullptr);
        run.press(*arcade->row(pb::Difficulty::Hard));
        // One line covers both cases: the press must start speech without the badge and leave the
        // count at 0 with it.
        EXPECT_EQ(pb::Narrator::speaking() > 0, !week);
        ASSERT_TRUE(run.logEvent("arcadeStarted"));
        EXPECT_EQ(run.logEvent("arcadeStarted")->parameters["difficulty"], "hard");
        EXPECT_TRUE(run.runTo(pb::SceneId::Game));
    }
}

TEST(ArcadeScene, ErasingTheSavedRunLeavesTheMenuUsable) {
    MenuRun run({.records = {{"savedGame", {{"difficulty", "easy"}, {"level", 3}}}}});
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    auto* window = arcade->resumeWindow();
    ASSERT_NE(window, nullptr);
    run.seconds(0.5);
    run.press(*window->modal().buttons().at(1));  // erase
    // The handle is kept in a local and reset after the yes, so the test holds nothing of the
    // confirmation while the windows close.
    auto confirm = window->confirmation();
    ASSERT_TRUE(confirm);
    run.seconds(0.5);
    run.press(*confirm->modal().buttons().at(0));  // yes
    confirm.reset();
    run.seconds(0.5);
    EXPECT_EQ(arcade->resumeWindow(), nullptr);
    // The record itself must be gone, not just the window, or the next visit would offer the run
    // again.
    EXPECT_FALSE(run.app().data().has("savedGame"));
    EXPECT_EQ(pb::SceneSwitcher::getSceneName(), pb::SceneId::Arcade);
    EXPECT_TRUE(arcade->row(pb::Difficulty::Easy)->enabled());
    run.press(*arcade->row(pb::Difficulty::Easy));
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
    EXPECT_FALSE(run.logged("[Arcade] Restore game"));
}

// Synchronised records close an open unlock window, say so, and the menu comes
// again with them once the message is gone (here by the back key).
TEST(ArcadeScene, SynchronizedHighscoresReloadTheMenu) {
    MenuRun run;
    auto* arcade = openArcade(run);
    ASSERT_NE(arcade, nullptr);
    run.press(*arcade->row(pb::Difficulty::Nightmare));
    ASSERT_NE(arcade->unlockWindow(), nullptr);
    run.seconds(0.6);
    auto highscores = *run.app().data().retrieve("highscores");
    highscores["easy"]["score"] = 4321;
    // highscores is an edited copy, so it must be stored, and before the event goes out, for the
    // reloaded menu to show the new score.
    run.app().data().store("highscores", highscores);
    run.app().fw.bus.send(pb::HighscoresSynchronized{});
    run.frames(1);
    EXPECT_EQ(arcade->unlockWindow(), nullptr);
    run.seconds(0.6);
    run.backKey();
    // The synchronised records closed the unlock window without this line, so the single count is
    // the key closing the message.
    EXPECT_EQ(run.count("[Back] Arcade.Back: Hide tutorial"), 1);
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    run.seconds(0.5);
    // One showing is openArcade's and the other is the reload, so the scene was really shown anew.
    EXPECT_EQ(run.count("[Scene] Show scene Arcade"), 2);
    arcade = run.sceneAs<pb::Arcade>();
    ASSERT_NE(arcade, nullptr);
    // The test gave a score, 4321, to easy alone, so its mark is gone while hard stays new.
    EXPECT_EQ(arcade->row(pb::Difficulty::Easy)->newIcon(), nullptr);
    EXPECT_NE(arcade->row(pb::Difficulty::Hard)->newIcon(), nullptr);
}

}  // namespace
