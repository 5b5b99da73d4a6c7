// The speedrun's menu: the best time and medal as the records say, Play
// into the speedrun with its events, and the ways back to the title.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/GameEvents.h"
#include "game/modes/SpeedrunMode.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "menus/MessageWindow.h"
#include "scenes/Game.h"
#include "scenes/Speedrun.h"
#include "src/game/BetweenLevels.h"
#include "src/scenes/MenuRun.h"

namespace {

using nlohmann::json;
using pbtest::MenuRun;

// Goes through the title first and returns null if either scene is not reached, so callers assert
// on the result before using it. The pointer belongs to the current scene and has to be fetched
// again after a scene change.
pb::Speedrun* openSpeedrun(MenuRun& run) {
    if (!run.runTo(pb::SceneId::Title)) return nullptr;
    pb::SceneSwitcher::gotoScene(pb::SpeedrunOptions{});
    if (!run.runTo(pb::SceneId::Speedrun)) return nullptr;
    return run.sceneAs<pb::Speedrun>();
}

TEST(SpeedrunScene, TheBestTimeAndMedalAreTheRecords) {
    struct Case {
        const char* name;
        double best;
        int medal;
        const char* shown;
        const char* medalShown;
    };
    // 83.456 seconds are one minute and 23.456 seconds, shown rounded to hundredths as 1:23.46. A
    // negative time and a medal number of 7 are read as no record and no medal.
    const Case cases[] = {{"no record", 0, 0, "-", "none"},
                          {"a silver run", 83.456, 2, "1:23.46", "silver"},
                          {"a record of the wrong shape", -5, 7, "-", "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a game of its own, since the records are given at the start and one
        // case's save must not reach the next.
        MenuRun run({.records = {{"highscores", {{"speedrun", c.best}}},
                                 {"progress", {{"speedrun", c.medal}}}}});
        auto* scene = openSpeedrun(run);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(run.logEvent("speedrunScene"));
        EXPECT_EQ(pbtest::textOf(&scene->bestTime()), c.shown);
        auto* medal = scene->playButton().medal();
        // No medal is a null pointer. A medal without an animation gives "?" instead, so it can't
        // pass for "none".
        EXPECT_EQ(medal ? medal->animation.value_or("?") : "none", c.medalShown);
        EXPECT_EQ(pbtest::textOf(&scene->explanation()), "Kill 200 animals as fast as possible!");
    }
}

TEST(SpeedrunScene, PlayStartsTheSpeedrunAndDisablesTheOtherButtons) {
    MenuRun run;
    auto* scene = openSpeedrun(run);
    ASSERT_NE(scene, nullptr);
    auto& play = scene->playButton();
    // Taps the point on the screen where the button's own origin lies.
    const auto at = play.displayGroup().localToContent({0, 0});
    run.tapAt(at.x, at.y);
    run.frames(3);
    // These are read a few frames after the tap, while the menu still stands. Once the game scene
    // is reached the references into the old menu are no longer to be used.
    EXPECT_FALSE(scene->backButton().enabled());
    EXPECT_FALSE(scene->leaderboardsButton().enabled());
    EXPECT_TRUE(run.runTo(pb::SceneId::Game));
    const auto* started = run.logEvent("speedrunStarted");
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(started->parameters.empty());
    auto* game = run.sceneAs<pb::Game>();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(dynamic_cast<pb::SpeedrunMode*>(game->gameMode()), nullptr);
}

TEST(SpeedrunScene, TheBackKeyClosesTheMessageFirstThenLeavesForTheTitle) {
    MenuRun run;
    ASSERT_NE(openSpeedrun(run), nullptr);
    // Sends the event straight over the bus, as no real synchronization takes place here, and the
    // menu answers with its message window.
    run.app().fw.bus.send(pb::HighscoresSynchronized{});
    run.seconds(1);
    auto* scene = run.sceneAs<pb::Speedrun>();
    ASSERT_NE(scene->messageWindow(), nullptr);
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Speedrun.Back: Hide tutorial"));
    // The message goes and the menu reloads with the new records.
    EXPECT_TRUE(run.runTo(pb::SceneId::Speedrun));
    run.seconds(0.5);
    // Closing the message has loaded the menu anew, so this press meets a menu without a window
    // and leaves. The scene pointer taken before the reload is not used again.
    run.backKey();
    EXPECT_TRUE(run.logged("[Back] Speedrun.Back: Return to title"));
    EXPECT_TRUE(run.runTo(pb::SceneId::Title));
    EXPECT_EQ(run.shown().back(), "Title");
}

}  // namespace
