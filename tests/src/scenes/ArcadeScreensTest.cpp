// An arcade run played by the scripted player, drawn off-screen on a tablet
// and a phone: the first level's result table, the second level in play with
// animals out, the HUD and a hit effect, then that level lost to escapes up
// to the game-over window and its end menu. With POUNCEBERRY_KEEP_SCREENS=folder each picture is
// kept there to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/Debug.h"
#include "game/GameOverTransition.h"
#include "game/levels/Level.h"
#include "game/modes/ArcadeMode.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "hud/SmallButton.h"
#include "menus/GameOverWindow.h"
#include "menus/ModalWindow.h"
#include "scenes/Arcade.h"
#include "scenes/Title.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"

namespace {

using pbtest::MenuRun;
using pbtest::ScriptedPlayer;

void keep(MenuRun& run, const std::string& name) {
    std::string error;
    ASSERT_TRUE(run.rt->screenshot(name, error)) << error;
    if (const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS"))
        std::filesystem::copy_file(run.rt->dataDir() / name, std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

pb::GameOverWindow* gameOverWindow(ScriptedPlayer& player) {
    auto* mode = player.mode();
    auto* over = mode ? dynamic_cast<pb::GameOverTransition*>(mode->transition()) : nullptr;
    return over ? over->window.get() : nullptr;
}

void playAndKeepPictures(bool phone) {
    const std::string device = phone ? "phone" : "tablet";
    MenuRun run(
        {.device = phone ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet(),
         .debug = [](pb::DebugConfig& d) { d.noTransition = true; },
         .seed = 21});
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.seconds(1.2);
    run.tapAt(160, 190);
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title, nullptr);
    run.press(*title->playButton());
    run.press(*title->arcadeButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
    run.press(*run.sceneAs<pb::Arcade>()->row(pb::Difficulty::Easy));
    ASSERT_TRUE(run.runTo(pb::SceneId::Game));

    // A quarter of a second to react, so the animals are seen out before they are hit.
    ScriptedPlayer player(run, {.reactionFrames = 15});
    ASSERT_TRUE(player.playUntil([&] { return player.mode() && player.mode()->scoreTable(); }, 120))
        << player.where();
    auto* table = player.mode()->scoreTable();
    ASSERT_TRUE(player.playUntil([&] { return table->okButton().visible(); }, 20));
    run.seconds(0.5);
    keep(run, "result_table_" + device + ".png");
    run.press(table->okButton());

    // Level 2 mid-play: animals out and a stroke that just landed.
    ASSERT_TRUE(player.playUntil(
        [&] {
            auto* level = player.mode() ? player.mode()->level() : nullptr;
            const int since = player.framesSinceGesture();
            return level && player.mode()->levelId == 2 && level->time > 3 &&
                   player.animalsOut() >= 2 && since >= 2 && since <= 6;
        },
        60))
        << player.where();
    keep(run, "level_" + device + ".png");

    ScriptedPlayer idle(run, {.letEscape = true});
    ASSERT_TRUE(idle.playUntil([&] { return gameOverWindow(idle) != nullptr; }, 150))
        << idle.where();
    auto* window = gameOverWindow(idle);
    ASSERT_TRUE(idle.playUntil([&] { return window->okButton().visible(); }, 20));
    run.seconds(0.5);
    keep(run, "game_over_" + device + ".png");
    run.press(window->okButton());
    ASSERT_TRUE(idle.playUntil([&] { return window->endMenu() != nullptr; }, 5));
    run.seconds(1);
    keep(run, "game_over_menu_" + device + ".png");
}

TEST(ArcadeScreens, ALevelInPlayItsResultTableAndTheGameOverWindowDrawOnATablet) {
    playAndKeepPictures(false);
}

TEST(ArcadeScreens, ALevelInPlayItsResultTableAndTheGameOverWindowDrawOnAPhone) {
    playAndKeepPictures(true);
}

}  // namespace
