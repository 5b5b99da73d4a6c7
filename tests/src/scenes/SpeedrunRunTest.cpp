// The whole speedrun played by the scripted player, from the menu through the
// walk and the thirteen waves to the result window and back to the menu. With
// POUNCEBERRY_KEEP_SCREENS=folder it keeps a picture of each look of the stage
// and of the result window there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "game/levels/SpeedrunLevel.h"
#include "game/modes/SpeedrunMode.h"
#include "game/scorers/SpeedrunScoreTable.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "scenes/Speedrun.h"
#include "src/game/BetweenLevels.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"

namespace {

using pbtest::MenuRun;
using pbtest::ScriptedPlayer;

// Does nothing unless the variable is set, so an ordinary run leaves no pictures. The screenshot
// is written into the game's data directory under its bare name and then copied out. Overwriting
// lets a second run use the same folder, which has to exist already: copy_file creates no
// directory and throws when it fails.
void keep(MenuRun& run, const std::string& name) {
    const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS");
    if (!folder) return;
    std::string error;
    if (run.rt->screenshot(name, error))
        std::filesystem::copy_file(run.rt->dataDir() / name, std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(SpeedrunRun, TheScriptedPlayerPlaysTheSpeedrunFromItsWalkToItsResult) {
    // A player's game; the badges a speedrun earns are had already, so no
    // badge window waits at the end.
    MenuRun run({.records = {{"badges",
                              pbtest::badgesWith({"new_challenger", "speedrun_oob", "speedrun_warp",
                                                  "speedrun_speed", "speedrun_glitch"})}},
                 .debug = [](pb::DebugConfig& d) { d.activated = false; }});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::SpeedrunOptions{});
    ASSERT_TRUE(run.runTo(pb::SceneId::Speedrun));
    run.press(run.sceneAs<pb::Speedrun>()->playButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));

    ScriptedPlayer player(run, {.reactionFrames = 10});
    ASSERT_NE(player.speedrun(), nullptr);
    // The walk is the mode's transition and comes before there is a level, so the test waits for
    // each in turn. A level built too early would leave the transition set and fail the check
    // below.
    ASSERT_TRUE(player.playUntil([&] { return player.speedrun()->transition() != nullptr; }, 2))
        << "the walk first";
    ASSERT_TRUE(player.playUntil([&] { return player.speedrun()->level() != nullptr; }, 60));
    // The mode is fetched once and used up to the result window. Pressing OK there leaves the game
    // scene, so nothing after that press may touch this pointer or the table.
    auto* mode = player.speedrun();
    EXPECT_EQ(mode->transition(), nullptr);

    std::set<std::string> looksKept;
    const bool done = player.playUntil(
        [&] {
            // The order of the conditions matters: the insert comes last, so a look is marked as
            // kept only once the level has started and no timeline is running. Its second member
            // is true just the first time, which gives one picture for each look however often
            // this is polled.
            auto* level = mode->level();
            if (level && level->levelStarted && !level->timeline &&
                looksKept.insert(std::string(platform::nameOf(level->style))).second)
                keep(run, "speedrun look " + std::string(platform::nameOf(level->style)) + ".png");
            return mode->scoreTable() != nullptr;
        },
        900);
    ASSERT_TRUE(done) << player.where() << ", " << mode->level()->remainingAnimalCount
                      << " animals left in wave " << mode->level()->waveId;
    EXPECT_EQ(mode->level()->remainingAnimalCount, 0);
    EXPECT_EQ(mode->level()->waveId, 13);
    std::vector<std::string> waves;
    // The prefix is 19 characters long, so "[Level] Send wave #13" leaves "13". The rest of the
    // line has to be the bare number for the comparison below to hold.
    for (const auto& l : run.lines)
        if (l.rfind("[Level] Send wave #", 0) == 0) waves.push_back(l.substr(19));
    ASSERT_EQ(waves.size(), 13u);
    for (std::size_t i = 0; i < waves.size(); ++i) EXPECT_EQ(waves[i], std::to_string(i + 1));
    // The set is filled even when no folder is given, because keep returns early only after the
    // insert has been made.
    EXPECT_TRUE(looksKept.count("normal")) << "kills raise the look";

    auto* table = mode->scoreTable();
    run.seconds(4);
    keep(run, "speedrun result.png");
    // The save was started with badges and no highscores, so there is no earlier time to beat.
    EXPECT_TRUE(table->hasNewRecord);
    EXPECT_GT((*run.app().data().retrieve("highscores"))["speedrun"].get<double>(), 0);
    run.press(table->okButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Speedrun, 900));
    auto* menu = run.sceneAs<pb::Speedrun>();
    // The menu shows "-" when there is no record, so other text means it has read the time just
    // stored.
    EXPECT_NE(pbtest::textOf(&menu->bestTime()), "-");
    run.seconds(1);
    keep(run, "speedrun menu after a run.png");
}

}  // namespace
