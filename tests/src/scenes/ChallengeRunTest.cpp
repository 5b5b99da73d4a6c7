// One challenge of every kind, from the grid's Start to its result window,
// played by the scripted player through the game's input; the memory game's
// row windows are closed with their OK button as they come.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/Challenges.h"
#include "config/Config.h"
#include "config/Debug.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalInterface.h"
#include "game/levels/LcdHandheld.h"
#include "game/levels/Mimic.h"
#include "game/levels/SkunkFart.h"
#include "game/levels/Swarm.h"
#include "game/levels/Thunder.h"
#include "game/modes/ChallengeMode.h"
#include "game/scorers/ChallengeScoreTable.h"
#include "hud/SmallButton.h"
#include "scenes/SceneSwitcher.h"
#include "src/scenes/MenuRun.h"
#include "src/scenes/ScriptedPlayer.h"
#include "tessomar/Rectangle.h"
#include "tutorials/MimicWindow.h"

namespace {

using pbtest::MenuRun;
using pbtest::ScriptedPlayer;

// A picture of the play, kept with POUNCEBERRY_KEEP_SCREENS set.
void keep(MenuRun& run, const std::string& name) {
    const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS");
    if (!folder) return;
    std::string error;
    ASSERT_TRUE(run.rt->screenshot(name, error)) << error;
    std::filesystem::copy_file(run.rt->dataDir() / name, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

// The memory game's window of the row, pressed once it is in.
void closeRowWindow(MenuRun& run, ScriptedPlayer& player) {
    auto* mimic = dynamic_cast<pb::Mimic*>(player.level());
    if (!mimic || !mimic->mimicWindow || mimic->mimicWindow->phase() != pb::Window::Phase::Idle)
        return;
    if (mimic->waveId == 3) keep(run, "challenge mimic row.png");
    run.press(mimic->mimicWindow->okButton());
}

TEST(ChallengeRun, TheScriptedPlayerWinsAChallengeOfEveryKindThatPlays) {
    const char* ids[] = {"fox",          "lcd_handheld", "skunk_fart", "thunder",
                         "team",         "order",        "super_bird", "mimic",
                         "wildboar",     "bear",         "super_bear", "machine_instructions",
                         "snake_follow", "rabbit_ninja"};
    for (const char* id : ids) {
        MenuRun run({.debug = [](pb::DebugConfig& d) { d.activated = false; }});
        int rabbitsCut = 0;
        auto deaths = run.app().fw.bus.on<pb::AnimalDead>([&](const pb::AnimalDead& e) {
            if (e.animal && e.animal->type == "rabbit") ++rabbitsCut;
        });
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
        pb::SceneSwitcher::gotoScene(pb::GameOptions{.mode = pb::GameModeId::Challenges, .id = id});
        ASSERT_TRUE(run.runTo(pb::SceneId::Game)) << id;
        ScriptedPlayer player(run, {.reactionFrames = 15});
        bool pictured = false;
        int playFrames = 0;
        const bool won = player.playUntil(
            [&] {
                auto* mode = player.challenge();
                auto* level = mode ? mode->level() : nullptr;
                // The thunder's stage is seen just after a strike.
                auto* thunder = dynamic_cast<pb::Thunder*>(level);
                const bool lit = !thunder || thunder->night->opacity < 0.4;
                // In play a while, with animals out (or the snake and the
                // thrown rabbits, which no spawn point shows).
                if (level && level->levelStarted) ++playFrames;
                const bool busy = player.animalsOut() > 0 || player.gesturesSent() > 0;
                if (!pictured && playFrames > 150 && busy && lit) {
                    keep(run, std::string("challenge ") + id + ".png");
                    pictured = true;
                }
                closeRowWindow(run, player);
                return mode && mode->scoreTable();
            },
            240);
        EXPECT_TRUE(won) << id << ": " << player.where();
        if (won && std::getenv("POUNCEBERRY_KEEP_SCREENS")) {
            run.seconds(3);  // the window in and its results counted up
            keep(run, std::string("challenge ") + id + " result.png");
        }
        EXPECT_TRUE(run.logged("[Challenge] Start challenge " + std::string(id))) << id;
        EXPECT_FALSE(run.logEvent("challengeFailed")) << id;
        // The clock ran (or the score grew), and the result is what the card will rate.
        auto* mode = player.challenge();
        ASSERT_NE(mode, nullptr) << id;
        if (mode->isScoreChallenge) {
            EXPECT_GT(mode->level()->score, 0) << id;
            EXPECT_GT(rabbitsCut, 0) << "the rabbits were sliced, not only let fall";
        } else {
            EXPECT_GT(mode->level()->time, 1) << id;
        }
    }
}

}  // namespace
