/*
 * Runs the loading scene and its logo animation headless, frame by frame, and checks what has been
 * loaded, logged and drawn at given moments. The fixture's runtime brings no app of its own; the
 * game object built on its platform supplies one, and start() posts the start event and runs the
 * frame after which the loading scene should be current. Later steps are observed through the
 * console lines, which takeLines() hands over and clears, and through the loaded state of sprites
 * and sounds. A frame counts as 1/60 s, so times turn directly into frame counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <regex>

#include "App.h"
#include "config/Config.h"
#include "config/Paths.h"
#include "main.h"
#include "menus/LogoAnimation.h"
#include "platform/Assets.h"
#include "scenes/Loading.h"
#include "scenes/SceneSwitcher.h"
#include "support/TestRuntime.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace {

// Compares whole lines, so a line with a varying part, such as a duration, needs a pattern or a
// prefix test instead.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class LoadingTest : public ::testing::Test {
protected:
    // Declared before main, which is built on its platform: members are destroyed in reverse
    // order, so the platform outlives the game.
    pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
    pb::Main main{rt.platform()};

    pb::Loading& start() {
        rt.platform().postSystemEvent(platform::SystemEventType::ApplicationStart);
        rt.frames(1);
        auto* loading = dynamic_cast<pb::Loading*>(main.app().sceneSwitcher->current());
        EXPECT_NE(loading, nullptr);
        return *loading;
    }
};

TEST_F(LoadingTest, SetsUpTheCataloguesAndTheLogoAtCreation) {
    auto& loading = start();
    const auto lines = rt.takeLines();
    EXPECT_TRUE(has(lines, "[Loading] Setup sprites"));
    EXPECT_TRUE(has(lines, "[Loading] Setup sounds"));
    EXPECT_TRUE(tessomar::Sprite::isLoaded("quillori"));
    ASSERT_NE(loading.logo(), nullptr);
    EXPECT_EQ(loading.logo()->name().opacity, 0) << "the logo waits for the fade-in";
    auto& background = main.app().groups[pb::Layer::Background];
    ASSERT_GE(background.numChildren(), 1u);
    EXPECT_EQ(background.child(0)->name, "loadingBackdrop");
    EXPECT_EQ(background.child(0)->contentBounds().xMin, -32);
}

TEST_F(LoadingTest, PreloadsOnePhasePerFrameAfterTheLogoHasPlayed) {
    auto& loading = start();
    // The 0.25 s fade-in, then the logo's 1.5 s build-up: nothing loads meanwhile.
    int frames = 0;
    // The bound of 240 frames, four seconds, ends the loop if the phase never moves on.
    while (loading.phase() == 1 && frames < 240) {
        EXPECT_FALSE(tessomar::Sound::isLoaded("music_menu"));
        rt.frames(1);
        ++frames;
    }
    // 0.25 s and 1.5 s make 1.75 s, or 105 frames; the range leaves a few frames either way for
    // the steps between.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 115);
    EXPECT_TRUE(tessomar::Sound::isLoaded("music_menu"));
    EXPECT_TRUE(tessomar::Sound::isLoaded("narrator_mistake"));
    // Sounds and sheets load in separate phases, so the sheets are still absent on the frame that
    // brought the sounds in.
    EXPECT_FALSE(tessomar::Sprite::isLoaded("animals"));
    rt.frames(1);
    EXPECT_TRUE(tessomar::Sprite::isLoaded("animals"));
    EXPECT_TRUE(tessomar::Sprite::isLoaded("stageTitle"));
    const auto lines = rt.takeLines();
    EXPECT_TRUE(has(lines, "[Loading] Preload sounds"));
    EXPECT_TRUE(has(lines, "[Loading] Preload spritesheets"));
    // The load times differ from run to run, so the pattern accepts whatever number of
    // milliseconds is logged.
    const std::regex loaded(R"(\[Loading\] (Sounds|Spritesheets) loaded \([0-9]+ms\))");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const auto& l) { return std::regex_match(l, loaded); }),
              2);
    rt.frames(1);
    EXPECT_TRUE(has(rt.takeLines(), "[Loading] Setup particles"));
    // The desktop's services answered "not signed in" long ago: Loading is ready.
    rt.frames(1);
    EXPECT_TRUE(has(rt.takeLines(), "[Loading] Ready"));
}

// A common sheet that cannot be decoded stops the game once, with the reason,
// in place of one error a frame on a loading screen that never ends.
TEST_F(LoadingTest, ASheetThatCannotBeDecodedStopsTheGameOnceWithTheReason) {
    auto& loading = start();
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto images = std::filesystem::temp_directory_path() /
                        ("pb-loading-undecodable-" + std::to_string(::getpid()));
    std::filesystem::create_directories(images);
    std::ofstream(images / "animals.png") << "not an image at all";
    auto data = main.app().config.paths.spritesheet.data;
    // The configured path separates its folders with dots; the file system needs slashes.
    std::replace(data.begin(), data.end(), '.', '/');
    // Done after start(), because the scene sets up the sprites itself at creation. The data and
    // animations stay the game's own, so the image is the one thing that can fail.
    tessomar::Sprite::setup({.imagePath = images.string() + "/",
                             .datapath = (platform::assetRoot() / data).string(),
                             .animationData = main.app().config.sprites});
    for (int i = 0; i < 240 && !rt.platform().exitRequested(); ++i) rt.frames(1);
    // A further second of frames gives a repeated error the time to show up in the lines.
    rt.frames(60);
    const auto lines = rt.takeLines();
    const auto stops = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("[Loading] The game cannot start: imageSheet cannot be decoded", 0) == 0;
    });
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(rt.platform().exitRequested());
    EXPECT_EQ(loading.phase(), pb::Loading::kFailed);
    EXPECT_FALSE(tessomar::Sprite::isLoaded("animals"));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("Unhandled error") != std::string::npos;
                            }),
              0);
    std::filesystem::remove_all(images);
}

TEST_F(LoadingTest, TheBackKeyQuitsTheGame) {
    start();
    rt.takeLines();
    rt.platform().input().pressKey(platform::Key::Back);
    rt.frames(1);
    EXPECT_TRUE(has(rt.takeLines(), "[Back] Loading.Back: Quit game"));
    EXPECT_TRUE(rt.platform().exitRequested());
}

TEST_F(LoadingTest, LogoShowsInOnePointFiveSecondsWithItsJingleAndHidesWithinAQuarter) {
    start();  // loads the logo's sheet
    auto own = pb::LogoAnimation::create();
    auto& logo = *own;
    int ended = 0, frames = 0;
    logo.show({.onAnimationEnd = [&] { ++ended; }});
    // The loop leaves on the frame of the callback, so frames holds its exact number; five frames
    // beyond the expected 90 let a late callback be seen as late.
    for (int f = 1; f <= 95 && !ended; ++f) {
        rt.frames(1);
        frames = f;
        if (f == 30) {
            EXPECT_EQ(logo.roll(2).opacity, 0) << "the small roll starts at 0.5 s";
        }
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(frames, 90) << "exactly 1.5 s of frames";
    EXPECT_NEAR(logo.roll(0).opacity, 1, 1e-9);
    EXPECT_NEAR(logo.name().opacity, 1, 1e-9);
    EXPECT_EQ(logo.roll(0).position, tessomar::vec2(-120, -25));

    // Hiding calls back at 0.2 s, while the logo still shows at 0.2.
    int hidden = 0;
    // No opacity is negative, so -1 left here would show that the callback did not run.
    double opacityAtCallback = -1;
    logo.hide({.onAnimationEnd = [&] {
        ++hidden;
        opacityAtCallback = logo.group().alpha;
    }});
    rt.frames(20);
    EXPECT_EQ(hidden, 1);
    // A linear fade over 0.25 s stands at 1 - 0.2 / 0.25 = 0.2 here. One frame changes it by about
    // 0.067, so the tolerance tells neighbouring frames apart.
    EXPECT_NEAR(opacityAtCallback, 0.2, 0.02);
    EXPECT_NEAR(logo.group().alpha, 0, 1e-9);
    EXPECT_NEAR(logo.group().xScale, 1.05, 1e-9);
}

TEST_F(LoadingTest, HidingDuringTheShowReplacesIt) {
    start();
    auto own = pb::LogoAnimation::create();
    auto& logo = *own;
    int shown = 0, hidden = 0;
    logo.show({.onAnimationEnd = [&] { ++shown; }});
    rt.frames(30);
    logo.hide({.onAnimationEnd = [&] { ++hidden; }});
    // The show had 60 frames left when it was replaced; 120 would be enough for its callback if it
    // were still running.
    rt.frames(120);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hidden, 1);
}

}  // namespace
