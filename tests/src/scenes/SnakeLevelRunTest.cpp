// The snake's boss level of the arcade run at its full health, started through
// the developer's first level and played by the scripted player on each
// difficulty: every wave's snake is circled down, the last one is finished in
// the middle of the stage, and the level ends at its result table.

#include <gtest/gtest.h>

#include <algorithm>

#include "config/Debug.h"
#include "game/levels/Level.h"
#include "game/modes/ArcadeMode.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"

namespace {

using pbtest::MenuRun;
using pbtest::ScriptedPlayer;

constexpr int kSnakeLevel = 12;

class SnakeLevelRun : public ::testing::TestWithParam<const char*> {};

TEST_P(SnakeLevelRun, TheScriptedPlayerFinishesTheSnake) {
    const std::string difficulty = GetParam();
    MenuRun run({.debug =
                     [](pb::DebugConfig& d) {
                         d.activated = false;
                         d.noTransition = true;
                         d.firstLevel = kSnakeLevel;
                     },
                 .seed = 7});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(
        pb::GameOptions{.difficulty = pb::difficultyFromName(difficulty).value()});
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));
    ScriptedPlayer player(run);
    ASSERT_TRUE(player.playUntil(
        [&] {
            return (player.mode() && player.mode()->scoreTable()) ||
                   pb::SceneSwitcher::getSceneName() != pb::SceneId::Game;
        },
        240))
        << player.where();
    ASSERT_TRUE(player.mode() && player.mode()->scoreTable()) << "the level did not end won";
    EXPECT_EQ(player.mode()->levelId, kSnakeLevel);
    for (const char* line :
         {"[Level] Start\tSnake", "[Level] Send wave #1\ttrue", "[Level] Send wave #2\ttrue",
          "[Level] Send wave #3\ttrue", "[Level] Stop level"})
        EXPECT_TRUE(run.logged(line)) << line;
    // Beaten in each of the three waves, and finished.
    EXPECT_GE(std::count(run.lines.begin(), run.lines.end(), "[Boss] Boss hit enough"), 4);
}

INSTANTIATE_TEST_SUITE_P(EachDifficulty, SnakeLevelRun,
                         ::testing::Values("easy", "hard", "nightmare"));

}  // namespace
