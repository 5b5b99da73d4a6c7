// The whole game through its menus, played by the scripted player: a first
// start on a fresh data folder, the arcade run on easy with its result tables
// and the run saved at the second, a second start on the same folder that
// resumes it, and a run lost to escapes with a continue. Each run's console
// log is kept in the build folder's e2e-artifacts (arcade_run_*.log).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "config/Debug.h"
#include "game/GameOverTransition.h"
#include "game/Player.h"
#include "game/levels/Level.h"
#include "game/modes/ArcadeMode.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "menus/ConfirmWindow.h"
#include "menus/GameOverWindow.h"
#include "menus/ModalWindow.h"
#include "menus/ResumeSavedGameWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/Arcade.h"
#include "scenes/Title.h"
#include "src/scenes/ArcadeMenus.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"

namespace {

using pbtest::artifact;
using pbtest::chooseFirst;
using pbtest::MenuRun;
using pbtest::openArcadeMenu;
using pbtest::ScriptedPlayer;
using pbtest::SharedDataDir;

// Short levels, no walks: the run's shape stays, its length does not.
void quick(pb::DebugConfig& d) {
    d.activated = false;  // a player's run: records are kept
    d.quickLevels = true;
    d.quickLevelsDuration = 4;
    d.noTransition = true;
}

// From the title's intro to the first frame of an easy run.
void startEasyRun(MenuRun& run) {
    ASSERT_NO_FATAL_FAILURE(openArcadeMenu(run));
    auto* arcade = run.sceneAs<pb::Arcade>();
    ASSERT_EQ(arcade->resumeWindow(), nullptr);
    run.press(*arcade->row(pb::Difficulty::Easy));
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
}

// Plays the running level until its result table stands with its buttons.
void playToTable(ScriptedPlayer& player, MenuRun& run, int level) {
    ASSERT_TRUE(player.playUntil([&] { return player.mode() && player.mode()->scoreTable(); }, 90))
        << player.where();
    EXPECT_EQ(player.mode()->levelId, level);
    auto* table = player.mode()->scoreTable();
    // The count ends with its buttons.
    ASSERT_TRUE(player.playUntil([&] { return table->okButton().visible(); }, 20))
        << player.where();
    run.seconds(0.5);
}

TEST(ArcadeRun, LevelsThroughTheMenusTheRunSavedAtATableThenResumedAfterARestart) {
    SharedDataDir data;
    {
        MenuRun run({.debug = quick,
                     .seed = 11,
                     .languageChosen = false,
                     .dataDir = data.path,
                     .consoleLog = artifact("arcade_run_levels.log")});
        ASSERT_NO_FATAL_FAILURE(chooseFirst(run, pb::SceneId::Language));
        ASSERT_NO_FATAL_FAILURE(chooseFirst(run, pb::SceneId::Avatar));
        ASSERT_NO_FATAL_FAILURE(startEasyRun(run));
        EXPECT_EQ(run.shown(), (std::vector<std::string>{"Loading", "Language", "Avatar", "Title",
                                                         "Arcade", "Game"}));
        ScriptedPlayer player(run);
        ASSERT_NO_FATAL_FAILURE(playToTable(player, run, 1));
        run.press(player.mode()->scoreTable()->okButton());
        ASSERT_TRUE(player.playUntil(
            [&] { return player.mode()->levelId == 2 && player.mode()->level(); }, 30))
            << player.where();
        ASSERT_NO_FATAL_FAILURE(playToTable(player, run, 2));
        // Each level opened its lesson and began once the player closed it with OK.
        EXPECT_TRUE(run.logged("[Level] Show tutorial\tfox"));
        EXPECT_TRUE(run.logged("[Level] Show tutorial\trabbit"));
        EXPECT_EQ(player.lessonsClosed(), 2);
        // Saving at level 2's table ends the run at the title.
        auto* table = player.mode()->scoreTable();
        ASSERT_NE(table->saveButton(), nullptr);
        run.press(*table->saveButton());
        ASSERT_NE(table->confirmation(), nullptr);
        run.press(*table->confirmation()->modal().buttons().at(0));  // yes
        ASSERT_TRUE(run.runTo(pb::SceneId::Title)) << player.where();
        EXPECT_GT(player.gesturesSent(), 0);
        EXPECT_TRUE(run.logged("[Arcade] Save game"));
        const auto saved = run.app().data().retrieve("savedGame");
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)["level"], 3);
        EXPECT_EQ((*saved)["difficulty"], "easy");
        EXPECT_EQ((*saved)["scores"].size(), 2u);
        // Quit.
        run.rt->platform().deliverExit();
        run.collect();
    }
    // Started again on the same data folder: the arcade menu offers the saved
    // run at once; resumed, it plays level 3 with the two saved scores, shows
    // its table, and goes on to the wildboar's level 4.
    MenuRun run({.debug = quick,
                 .seed = 12,
                 .languageChosen = false,
                 .dataDir = data.path,
                 .consoleLog = artifact("arcade_run_resumed.log")});
    ASSERT_NO_FATAL_FAILURE(openArcadeMenu(run));
    EXPECT_EQ(run.shown(), (std::vector<std::string>{"Loading", "Title", "Arcade"}));
    EXPECT_TRUE(run.logged("[Save] Saved game found"));
    auto* window = run.sceneAs<pb::Arcade>()->resumeWindow();
    ASSERT_NE(window, nullptr);
    run.seconds(0.5);
    run.press(*window->modal().buttons().at(0));  // resume
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
    EXPECT_TRUE(run.logged("[Arcade] Restore game"));
    EXPECT_FALSE(run.app().data().has("savedGame"));
    ScriptedPlayer player(run);
    ASSERT_NE(player.mode(), nullptr);
    EXPECT_EQ(player.mode()->difficulty, pb::Difficulty::Easy);
    EXPECT_EQ(player.mode()->levelId, 3);
    ASSERT_EQ(player.mode()->scores.size(), 2u);
    const long savedTotal = player.mode()->totalScore;
    EXPECT_EQ(savedTotal, player.mode()->scores.at(1) + player.mode()->scores.at(2));
    EXPECT_GT(savedTotal, 0);
    ASSERT_NO_FATAL_FAILURE(playToTable(player, run, 3));
    ASSERT_EQ(player.mode()->scores.size(), 3u);
    EXPECT_EQ(player.mode()->totalScore, savedTotal + player.mode()->scores.at(3));
    run.press(player.mode()->scoreTable()->okButton());
    // Level 4, the wildboar's boss level, is played through to its table too.
    ASSERT_TRUE(
        player.playUntil([&] { return player.mode()->levelId == 4 && player.mode()->level(); }, 30))
        << player.where();
    ASSERT_NO_FATAL_FAILURE(playToTable(player, run, 4));
    EXPECT_TRUE(run.logged("[Level] Start\tWildboar"));
    EXPECT_TRUE(run.logged("[Boss] Boss hit enough"));
    EXPECT_EQ(player.mode()->scores.size(), 4u);
}

TEST(ArcadeRun, EscapesEndInAGameOverAContinueAndTheWindowAgain) {
    const auto log = artifact("arcade_run_game_over.log");
    MenuRun run({.debug = [](pb::DebugConfig& d) { d.noTransition = true; },
                 .seed = 21,
                 .consoleLog = log});
    ASSERT_NO_FATAL_FAILURE(startEasyRun(run));
    ScriptedPlayer careful(run);
    // Level 1 is won (no continue is offered on the first level).
    ASSERT_TRUE(careful.playUntil([&] { return careful.mode()->scoreTable(); }, 60))
        << careful.where();
    auto* table = careful.mode()->scoreTable();
    ASSERT_TRUE(careful.playUntil([&] { return table->okButton().visible(); }, 20));
    run.seconds(0.5);
    run.press(table->okButton());
    ScriptedPlayer idle(run, {.letEscape = true});
    const auto gameOverWindow = [&]() -> pb::GameOverWindow* {
        auto* mode = idle.mode();
        auto* over = mode ? dynamic_cast<pb::GameOverTransition*>(mode->transition()) : nullptr;
        return over ? over->window.get() : nullptr;
    };
    ASSERT_TRUE(idle.playUntil([&] { return gameOverWindow() != nullptr; }, 120)) << idle.where();
    EXPECT_TRUE(run.logged("[Level] Stop level\tgameOver") || run.count("[Arcade] Save game") == 0);
    auto* window = gameOverWindow();
    // The escapes took every heart, on level 2 or later (a continue is offered).
    EXPECT_LE(idle.mode()->player()->health, 0);
    EXPECT_GE(idle.mode()->levelId, 2);
    ASSERT_TRUE(idle.playUntil([&] { return window->okButton().visible(); }, 20));
    run.seconds(0.5);
    run.press(window->okButton());
    ASSERT_TRUE(idle.playUntil([&] { return window->endMenu() != nullptr; }, 5));
    run.seconds(1);
    run.press(*window->endMenu()->buttons().at(0));  // continue
    ASSERT_TRUE(idle.playUntil([&] { return idle.mode()->continuesUsed == 1; }, 5));
    EXPECT_TRUE(run.logged("[GameOver] Continue"));
    ASSERT_TRUE(idle.playUntil(
        [&] {
            return idle.mode()->playerAlive && idle.mode()->level() && gameOverWindow() == nullptr;
        },
        20));
    ASSERT_TRUE(idle.playUntil([&] { return gameOverWindow() != nullptr; }, 180)) << idle.where();
    EXPECT_EQ(idle.mode()->continuesUsed, 1);
    EXPECT_GE(idle.mode()->penalties, 1);
}

}  // namespace

namespace {

// Each arcade, boss and bear level (not the machine level), started on its
// own through the developer's first level, on each difficulty: the scripted
// player plays it to its result table, or the run ends at the title with the
// line that names a kind not built yet.
class ArcadeLevelAlone : public ::testing::TestWithParam<const char*> {};

TEST_P(ArcadeLevelAlone, IsPlayedThroughOrNamesTheKindItLacks) {
    const std::string difficulty = GetParam();
    int levels = 0;
    {
        MenuRun probe;
        levels = probe.app().config.modes.arcade.size();
    }
    int played = 0;
    for (int id = 1; id <= levels; ++id) {
        MenuRun run({.debug =
                         [id](pb::DebugConfig& d) {
                             quick(d);
                             d.firstLevel = id;
                         },
                     .seed = static_cast<std::uint64_t>(100 + id),
                     .consoleLog = artifact("arcade_level_" + std::to_string(id) + "_" +
                                            difficulty + ".log")});
        const auto* level = run.app().config.modes.arcade.level(id);
        ASSERT_NE(level, nullptr);
        if (level->type == pb::LevelType::Machine) continue;
        SCOPED_TRACE("level " + std::to_string(id) + " (" + level->name + ")");
        // Straight into the run: the menus are another test's.
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
        pb::SceneSwitcher::gotoScene(
            pb::GameOptions{.difficulty = pb::difficultyFromName(difficulty).value()});
        ASSERT_TRUE(run.runTo(pb::SceneId::Game));
        ScriptedPlayer player(run);
        ASSERT_TRUE(player.playUntil(
            [&] {
                return (player.mode() && player.mode()->scoreTable()) ||
                       pb::SceneSwitcher::getSceneName() == pb::SceneId::Title;
            },
            90))
            << player.where();
        if (pb::SceneSwitcher::getSceneName() == pb::SceneId::Title) {
            const std::string lacks =
                "[Arcade] Level " + std::to_string(id) + " (" + level->name + "): the animal kind ";
            EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& l) {
                return l.starts_with(lacks);
            })) << "ended for another reason";
            continue;
        }
        EXPECT_EQ(player.mode()->levelId, id);
        EXPECT_GT(player.gesturesSent(), 0);
        ++played;
    }
    EXPECT_GE(played, 7)
        << "the fox, rabbit, porcupine, wildboar, tortoise, flower and bear levels at least";
}

INSTANTIATE_TEST_SUITE_P(EachDifficulty, ArcadeLevelAlone,
                         ::testing::Values("easy", "hard", "nightmare"));

}  // namespace

namespace {

// The run's last level on hard and nightmare, started through the developer's
// first level: the scripted player works the machine wave by wave while it
// kills the minions, and the level ends with the explosion at its table.
class MachineLevelAlone : public ::testing::TestWithParam<const char*> {};

TEST_P(MachineLevelAlone, IsPlayedThroughToTheExplosionAndItsTable) {
    const std::string difficulty = GetParam();
    MenuRun run({.debug =
                     [](pb::DebugConfig& d) {
                         quick(d);
                         d.firstLevel = 16;
                     },
                 .seed = 316,
                 .consoleLog = artifact("arcade_machine_" + difficulty + ".log")});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(
        pb::GameOptions{.difficulty = pb::difficultyFromName(difficulty).value()});
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
    ScriptedPlayer player(run);
    ASSERT_TRUE(player.playUntil([&] { return player.mode() && player.mode()->scoreTable(); }, 240))
        << player.where();
    EXPECT_EQ(player.mode()->levelId, 16);
    const auto has = [&](const std::string& line) {
        return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
    };
    EXPECT_TRUE(has("[Machine] Send wave #6"));
    EXPECT_FALSE(has("[Machine] Time out"));
}

INSTANTIATE_TEST_SUITE_P(HardAndNightmare, MachineLevelAlone,
                         ::testing::Values("hard", "nightmare"));

}  // namespace
