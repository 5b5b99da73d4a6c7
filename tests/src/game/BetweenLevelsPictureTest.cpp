// The results fixture drawn off-screen on a tablet and a phone: the result
// table counting and finished, a boss level's table, the game-over window,
// walks on three transition screens and the game-over cut-scene. With
// POUNCEBERRY_SCREENSHOT_DIR set, the pictures are kept there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "App.h"
#include "config/Debug.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ResultsFixture.h"
#include "game/Dovu.h"
#include "game/GameOverTransition.h"
#include "game/LevelTransition.h"
#include "game/Spawner.h"
#include "game/scorers/ArcadeScoreTable.h"
#include "menus/GameOverWindow.h"
#include "scenes/Loading.h"
#include "sfx/Narrator.h"
#include "support/Paths.h"
#include "support/Pictures.h"
#include "support/TestRuntime.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

namespace {

using Screen = pb::ResultsFixture::Screen;

using pbtest::differingSamples;

class BetweenLevelsPicture : public ::testing::TestWithParam<const char*> {
protected:
    // The device comes from the test parameter: "phone" picks the phone profile and any other
    // value the tablet, so a new device name needs its own branch here.
    BetweenLevelsPicture()
        : rt({.device =
                  phone() ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet(),
              .imageScale = 2}) {}
    static bool phone() { return std::string(GetParam()) == "phone"; }

    // The groups must exist before showFixture, which is handed the Debug layer to draw in.
    void SetUp() override {
        rt.app().groups.create(rt.platform().stage());
        rt.app().config.debug.activated = false;
        pb::setupSounds();
        rt.fw().lang = tessomar::Lang::create({.id = "en", .roots = {pbtest::sourceDir()}});
        pb::Narrator::mute();
        auto made = pb::showFixture("results", rt.app().groups[pb::Layer::Debug]);
        // The cast gives null if "results" names some other fixture. The assertion then skips the
        // test body, but TearDown still runs, which is why it checks the pointer first.
        fixture = std::dynamic_pointer_cast<pb::ResultsFixture>(made);
        ASSERT_TRUE(fixture);
    }
    void TearDown() override {
        if (fixture && fixture->alive()) fixture->destroy();
        pb::Narrator::unmute();
        pbtest::releaseModules();
    }
    // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.55 + 2.1 gives 159
    // frames.
    void seconds(double s) { rt.frames(static_cast<int>(s * 60 + 0.5)); }
    // No stored picture is compared here. The screenshot must succeed and differingSamples must
    // exceed 100, so how the picture looks is left to the eye. The device name in the file name
    // keeps the two runs apart.
    void picture(const std::string& name) {
        std::string error;
        const auto file = std::string(GetParam()) + "_" + name + ".png";
        auto px = rt.screenshot(file, error);
        ASSERT_TRUE(px) << error;
        EXPECT_GT(differingSamples(*px), 100) << name;
        // The directory must already exist, as copy_file throws when it can't create the target.
        // Pictures of an earlier run are overwritten.
        if (const char* dir = std::getenv("POUNCEBERRY_SCREENSHOT_DIR"))
            std::filesystem::copy_file(rt.dataDir() / file, std::filesystem::path(dir) / file,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Declared before the fixture, so it is destroyed after the fixture's pointer has been
    // released.
    pbtest::TestRuntime rt;
    std::shared_ptr<pb::ResultsFixture> fixture;
};

// The fixture starts on the result table, so no show call is needed. At 2.65 s the table is still
// counting, and 3 s later it must report that it has finished.
TEST_P(BetweenLevelsPicture, TheResultTablesCountingAndDone) {
    ASSERT_TRUE(fixture->table());
    seconds(0.55 + 2.1);
    picture("result_table_counting");
    seconds(3);
    EXPECT_TRUE(fixture->table()->finished());
    picture("result_table_finished");
    fixture->show(Screen::BossTable);
    seconds(0.55 + 3.5);
    picture("result_table_boss");
}

TEST_P(BetweenLevelsPicture, TheGameOverWindowAndItsMenu) {
    fixture->show(Screen::GameOverWindow);
    seconds(0.55 + 5.5);
    picture("game_over_window");
    auto* window = fixture->gameOverWindow();
    ASSERT_TRUE(window);
    // Calls the window's action directly instead of sending a touch to the button.
    window->actionPerformed();  // OK
    seconds(1.5);
    ASSERT_TRUE(window->endMenu());
    picture("game_over_end_menu");
}

TEST_P(BetweenLevelsPicture, WalksOnThreeScreens) {
    for (const auto& [layout, at] :
         {std::pair{"transitionEarlySpring", 2.2}, std::pair{"transitionRedFall", 2.5},
          std::pair{"transitionGloomyGrotto", 1.5}}) {
        SCOPED_TRACE(layout);
        fixture->show(Screen::Walk, layout);
        seconds(at);
        ASSERT_TRUE(fixture->walk());
        picture(std::string("walk_") + layout);
    }
}

TEST_P(BetweenLevelsPicture, TheGameOverCutScene) {
    fixture->show(Screen::GameOverScene, "transitionSunnySummer");
    seconds(1.0);
    picture("game_over_scene_kick");
    seconds(2.0);
    picture("game_over_scene_dead");
    // Together with the 3 s before, this reaches 9.05 s, by which time the scene must have opened
    // its window.
    seconds(0.5 + 0.55 + 5.5);
    ASSERT_TRUE(fixture->gameOver()->window);
    picture("game_over_scene_window");
}

INSTANTIATE_TEST_SUITE_P(Devices, BetweenLevelsPicture, ::testing::Values("tablet", "phone"));

}  // namespace
