/*
 * Starts the real Main on a runtime without context or app of its own and checks that the Loading
 * scene sets the sounds up at once but loads them only after its fade-in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "main.h"
#include "scenes/Loading.h"
#include "scenes/SceneSwitcher.h"
#include "support/TestRuntime.h"
#include "tessomar/Sound.h"

namespace {

TEST(Loading, SetsUpTheSoundsAndPreloadsThemOnceVisible) {
    // Set before Main is built, so that its start-up already finds the asset folder.
    setenv("POUNCEBERRY_ASSETS", POUNCEBERRY_TEST_BUILD_DIR, 1);
    pbtest::TestRuntime rt({.withContext = false, .withApp = false});
    pb::Main main(rt.platform());
    rt.platform().postSystemEvent("applicationStart");
    rt.frames(1);
    auto lines = rt.takeLines();
    EXPECT_EQ(lines.back(), "[Loading] Setup sounds");
    EXPECT_FALSE(tessomar::Sound::isLoaded("music_menu"));

    auto* loading = dynamic_cast<pb::Loading*>(main.app().sceneSwitcher->current());
    ASSERT_NE(loading, nullptr);
    // Nothing loads during the 0.25 s fade-in; the first phase follows it.
    int frames = 0;
    // The limit of 60 frames, one second, ends the loop if the phase never changes; the checks
    // below then fail.
    while (loading->phase() == 1 && frames < 60) {
        EXPECT_FALSE(tessomar::Sound::isLoaded("music_menu"));
        rt.frames(1);
        ++frames;
    }
    // The fade-in of 0.25 s takes 15 frames of 1/60 s.
    EXPECT_GE(frames, 15);
    EXPECT_TRUE(loading->preloading());
    EXPECT_EQ(loading->phase(), 2);
    EXPECT_TRUE(tessomar::Sound::isLoaded("music_menu"));
    EXPECT_TRUE(tessomar::Sound::isLoaded("narrator_mistake"));
    lines = rt.takeLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "[Loading] Preload sounds");
    EXPECT_TRUE(
        std::regex_match(lines.back(), std::regex(R"(\[Loading\] Sounds loaded \([0-9]+ms\))")))
        << lines.back();
    // The environment belongs to the whole process, so later tests would otherwise see this
    // folder.
    unsetenv("POUNCEBERRY_ASSETS");
}

}  // namespace
