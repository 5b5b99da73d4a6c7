/*
 * Checks the challenge grid in two ways: as plain tile states computed from the definitions and
 * the records, and as the running scene reached through GridRun. The first kind covers medals,
 * locks and page positions without opening a scene; the second covers what a tile shows, its
 * window, the page arrows and the back key. The page last shown is shared between scenes and
 * outlives a run, so tests that open the grid have to start from a known one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/ChallengeIds.h"
#include "config/Challenges.h"
#include "hud/UiEvents.h"
#include "hud/Window.h"
#include "menus/Challenge.h"
#include "menus/ChallengeWindow.h"
#include "scenes/ChallengesScene.h"
#include "scenes/SceneSwitcher.h"
#include "src/scenes/MenuRun.h"
#include "support/TestRuntime.h"
#include "tessomar/Sprite.h"

namespace {

using nlohmann::json;
using pb::ChallengesScene;

// Puts the results under the "challenges" key, the form in which both the tile computation and the
// saved highscores expect them.
json records(const json& challenges) {
    return {{"challenges", challenges}};
}

// Returns a reference into the vector it was given, so that vector has to be a named one that
// outlives the result. An unknown id throws, which fails the test with the id in its message.
const ChallengesScene::TileState& state(const std::vector<ChallengesScene::TileState>& tiles,
                                        const std::string& id) {
    for (const auto& t : tiles)
        if (t.id == id) return t;
    throw std::runtime_error("no tile " + id);
}

TEST(ChallengesGrid, AFreshSaveOpensTheFirstThreeAndCountsTheMedalsTheOthersNeed) {
    pbtest::TestRuntime rt;
    // The empty object stands for a save without results, and the last argument is the switch that
    // opens every tile.
    const auto tiles = ChallengesScene::tiles(rt.app().config.challenges, json::object(), false);
    ASSERT_EQ(tiles.size(), 36u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].id, pb::challengeIds()[i]);
        EXPECT_EQ(tiles[i].locked, i >= 3) << tiles[i].id;
        EXPECT_TRUE(tiles[i].isNew) << tiles[i].id;
        EXPECT_EQ(tiles[i].medal, 0);
    }
    // A tile needs as many medals as its place in the whole grid minus the three open at the
    // start. With 12 tiles to a page, super_raccoon on page 2 at index 1 is number 13 and needs
    // 10; machine_instructions is number 36 and needs 33.
    const struct {
        const char* id;
        int page, index, needed;
    } cases[] = {{"wildboar", 1, 4, 1},
                 {"snake", 1, 12, 9},
                 {"super_raccoon", 2, 1, 10},
                 {"machine_instructions", 3, 12, 33}};
    for (const auto& c : cases) {
        const auto& t = state(tiles, c.id);
        EXPECT_EQ(t.page, c.page) << c.id;
        EXPECT_EQ(t.index, c.index) << c.id;
        EXPECT_EQ(t.neededMedals, c.needed) << c.id;
    }
}

TEST(ChallengesGrid, MedalsOpenTheNextTilesAndRecordsWithoutOneDoNot) {
    pbtest::TestRuntime rt;
    const auto& challenges = rt.app().config.challenges;
    // order is gold20, lcd_handheld gold30: a record equal to gold is gold;
    // raccoon 61 s is below bronze (60 s).
    const auto tiles = ChallengesScene::tiles(
        challenges, records({{"order", 20}, {"lcd_handheld", 40}, {"raccoon", 61}}), false);
    // Medals are numbered upwards, with 3 for gold, 1 for bronze and 0 for none. In a timed
    // challenge less is better, so 40 misses lcd_handheld's gold at 30 and gets bronze.
    EXPECT_EQ(state(tiles, "order").medal, 3);
    EXPECT_EQ(state(tiles, "lcd_handheld").medal, 1);
    EXPECT_EQ(state(tiles, "raccoon").medal, 0);
    // Having a result is enough to stop being new, even one that earns no medal.
    EXPECT_FALSE(state(tiles, "raccoon").isNew);
    // Two medals: raccoon, wildboar and rabbit_ninja are the three open ones without.
    EXPECT_FALSE(state(tiles, "wildboar").locked);
    EXPECT_FALSE(state(tiles, "rabbit_ninja").locked);
    // Thunder is the sixth tile and needs three medals, one more than these records give.
    EXPECT_TRUE(state(tiles, "thunder").locked);

    // A bronze on order alone opens wildboar and nothing more.
    const auto bronze = ChallengesScene::tiles(challenges, records({{"order", 40}}), false);
    EXPECT_FALSE(state(bronze, "wildboar").locked);
    // Rabbit_ninja is fifth and needs two medals. What counts is the number of challenges with a
    // medal, not the medal's rank.
    EXPECT_TRUE(state(bronze, "rabbit_ninja").locked);
    // The score challenge compares at or above.
    const auto scored =
        ChallengesScene::tiles(challenges, records({{"rabbit_ninja", 8000}}), false);
    EXPECT_EQ(state(scored, "rabbit_ninja").medal, 3);

    // The switch changes the locks alone: order keeps the medal it earned and fox, without a
    // result, is still new.
    const auto all = ChallengesScene::tiles(challenges, records({{"order", 20}}), true);
    for (const auto& t : all) EXPECT_FALSE(t.locked) << t.id;
    EXPECT_EQ(state(all, "order").medal, 3);
    EXPECT_TRUE(state(all, "fox").isNew);
}

// A table without an id leaves the tile out; the later tiles still ask for
// the medals of the tiles shown before them.
TEST(ChallengesGrid, AMissingDefinitionLeavesNoHoleInTheCounts) {
    pbtest::TestRuntime rt;
    // Works on a copy, so the erased entry is missing only here and not in the runtime's own
    // configuration.
    auto challenges = rt.app().config.challenges;
    challenges.byId.erase("lcd_handheld");
    const auto tiles = ChallengesScene::tiles(challenges, json::object(), false);
    ASSERT_EQ(tiles.size(), 35u);
    EXPECT_FALSE(state(tiles, "wildboar").locked);
    // With one tile gone from before it, rabbit_ninja moves from fifth to fourth and needs 4 - 3 =
    // 1. The last tile is now number 35 and needs 32.
    EXPECT_EQ(state(tiles, "rabbit_ninja").neededMedals, 1);
    EXPECT_EQ(state(tiles, "machine_instructions").neededMedals, 32);
}

TEST(ChallengeWindow, ResultsReadAsPointsOrTimesWithHundredths) {
    pb::ChallengeDefinition timed;
    pb::ChallengeDefinition scored;
    scored.score = true;
    EXPECT_EQ(pb::ChallengeWindow::resultText(timed, 83.5), "1:23.50");
    EXPECT_EQ(pb::ChallengeWindow::resultText(timed, 20), "0:20.00");
    // Zero means no result yet, for times and points alike, so it is shown as a dash and not as
    // 0:00.00.
    EXPECT_EQ(pb::ChallengeWindow::resultText(timed, 0), "-");
    EXPECT_EQ(pb::ChallengeWindow::resultText(scored, 6500), "6500");
    EXPECT_EQ(pb::ChallengeWindow::resultText(scored, 0), "-");
}

// The game at the challenges grid.
struct GridRun {
    explicit GridRun(pbtest::MenuRun::Options options = {}) : run(options) {
        // Undoes the page left by an earlier test, since the grid reopens on the remembered one.
        // The checks here are EXPECT because a fatal ASSERT returns from its function and cannot
        // be used in a constructor.
        ChallengesScene::rememberPage(1);
        EXPECT_TRUE(run.runTo(pb::SceneId::Title));
        pb::SceneSwitcher::gotoScene(pb::ChallengesOptions{});
        EXPECT_TRUE(run.runTo(pb::SceneId::Challenges));
    }
    // Looks the scene up on each call, so it also works after the grid was left and opened again.
    // The grid must be the current scene.
    ChallengesScene& scene() { return *run.sceneAs<ChallengesScene>(); }
    pb::Challenge& tile(const std::string& id) { return *scene().tile(id); }
    // Taps where the tile's background really is on screen, then waits long enough for a window to
    // come in.
    void touch(const std::string& id) {
        const auto at = tile(id).background().getWorldCoordinates();
        run.tapAt(at.x, at.y);
        run.seconds(0.6);
    }
    pbtest::MenuRun run;
};

TEST(ChallengesScene, TilesShowTheirPictureMedalNewMarkOrLock) {
    // Order's 24 lies between gold at 20 and the bronze that 40 earns, so it shows silver.
    GridRun g({.records = {{"highscores", records({{"order", 24}})}}});
    auto& order = g.tile("order");
    EXPECT_EQ(order.background().animation, std::optional<std::string>("background"));
    ASSERT_NE(order.medal(), nullptr);
    EXPECT_EQ(order.medal()->animation, std::optional<std::string>("silver"));
    EXPECT_EQ(order.newMark(), nullptr);
    ASSERT_NE(order.picture(), nullptr);
    EXPECT_EQ(order.picture()->animation, std::optional<std::string>("order"));

    auto& lcd = g.tile("lcd_handheld");
    EXPECT_EQ(lcd.medal(), nullptr);
    ASSERT_NE(lcd.newMark(), nullptr);

    // A locked tile shows its lock in place of everything else. It gets no new mark although its
    // challenge has never been played.
    auto& thunder = g.tile("thunder");
    EXPECT_TRUE(thunder.locked());
    EXPECT_EQ(thunder.background().animation, std::optional<std::string>("locked"));
    EXPECT_NE(thunder.lock(), nullptr);
    EXPECT_EQ(thunder.picture(), nullptr);
    EXPECT_EQ(thunder.medal(), nullptr);
    EXPECT_EQ(thunder.newMark(), nullptr);
    EXPECT_NE(g.run.logEvent("challengesScene"), nullptr);
}

TEST(ChallengesScene, OneWindowAtATimeAndTheBackKeyHidesIt) {
    GridRun g;
    int unlocks = 0;
    const auto listening = g.run.rt->fw().bus.on<pb::UnlockChallenges>(
        [&](const pb::UnlockChallenges&) { ++unlocks; });
    g.touch("order");
    ASSERT_NE(g.tile("order").openWindow(), nullptr);
    // The window's overlay takes the touch, and the tiles are locked anyway.
    g.touch("raccoon");
    EXPECT_EQ(g.tile("raccoon").openWindow(), nullptr);
    EXPECT_TRUE(g.tile("raccoon").touchLocked());

    g.run.backKey();
    // The tiles are released as soon as the window starts to hide, before it has slid out; the
    // window itself is gone only after the wait below.
    EXPECT_EQ(unlocks, 1);
    EXPECT_FALSE(g.tile("raccoon").touchLocked());
    EXPECT_EQ(g.run.scene(), &g.scene());  // the key stayed with the window
    g.run.seconds(1);
    EXPECT_EQ(g.tile("order").openWindow(), nullptr);  // it slid out and went

    // A locked tile opens the window of the medals it needs.
    g.touch("thunder");
    auto* window = g.tile("thunder").openWindow();
    ASSERT_NE(window, nullptr);
    g.run.backKey();
    g.run.seconds(1);
    EXPECT_EQ(unlocks, 2);

    // No window is open any more, so this time the key reaches the scene and leaves it.
    g.run.backKey();
    EXPECT_TRUE(g.run.logged("[Back] Challenges.back: Return to Title"));
    EXPECT_TRUE(g.run.runTo(pb::SceneId::Title));
}

TEST(ChallengesScene, ADragThatEndsOnATileOpensIt) {
    GridRun g;
    auto& input = g.run.rt->platform().input();
    const auto at = g.tile("raccoon").background().getWorldCoordinates();
    // The finger goes down near the top edge, away from the tile. Only the end of the touch is
    // over it, and that is enough to open the window.
    const auto id = input.touchBegan({160, 8});
    g.run.frames(2);
    input.touchMoved(id, {at.x, at.y});
    g.run.frames(1);
    input.touchEnded(id, {at.x, at.y});
    g.run.seconds(0.6);
    EXPECT_NE(g.tile("raccoon").openWindow(), nullptr);
}

TEST(ChallengesScene, PagesTurnWithTheArrowsAndTheLastOneShowsAgain) {
    GridRun g;
    auto& scene = g.scene();
    EXPECT_FALSE(scene.leftButton().visible());
    EXPECT_TRUE(scene.rightButton().visible());
    g.run.press(scene.rightButton());
    g.run.seconds(1);
    EXPECT_EQ(scene.currentPage(), 2);
    EXPECT_TRUE(scene.leftButton().visible());
    EXPECT_TRUE(scene.rightButton().visible());
    EXPECT_EQ(scene.pager(1).animation, std::optional<std::string>("off"));
    EXPECT_EQ(scene.pager(2).animation, std::optional<std::string>("on"));
    EXPECT_DOUBLE_EQ(scene.page(2).alpha, 1);
    EXPECT_DOUBLE_EQ(scene.page(1).alpha, 0);
    // Turns the page by a direct call instead of the arrow, reaching the third and last page,
    // where the right arrow hides.
    scene.movePanel(+1);
    g.run.seconds(1);
    EXPECT_FALSE(scene.rightButton().visible());

    pb::SceneSwitcher::gotoScene(pb::TitleOptions{});
    ASSERT_TRUE(g.run.runTo(pb::SceneId::Title));
    pb::SceneSwitcher::gotoScene(pb::ChallengesOptions{});
    ASSERT_TRUE(g.run.runTo(pb::SceneId::Challenges));
    // The earlier reference belongs to the grid that was left, so the new scene has to be fetched
    // again.
    auto& again = g.scene();
    EXPECT_EQ(again.currentPage(), 3);
    EXPECT_TRUE(again.leftButton().visible());
    EXPECT_FALSE(again.rightButton().visible());
    EXPECT_DOUBLE_EQ(again.page(3).alpha, 1);
    // Puts the shared page back to the first, so that later tests do not open on page 3.
    ChallengesScene::rememberPage(1);
}

TEST(ChallengesScene, TheDeveloperSwitchOpensEveryTile) {
    GridRun g({.debug = [](pb::DebugConfig& d) { d.unlockChallenge = true; }});
    // The save is fresh, so without the switch all but the first three would be locked. The loop
    // also covers tiles on pages that are not showing.
    for (const auto& id : pb::challengeIds()) EXPECT_FALSE(g.tile(id).locked()) << id;
}

}  // namespace
