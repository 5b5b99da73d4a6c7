// The title (mid-intro, both button groups) and the arcade menu drawn
// off-screen on a tablet and a phone. With POUNCEBERRY_KEEP_SCREENS=folder
// each screen is kept there to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "scenes/Title.h"
#include "src/scenes/MenuRun.h"

namespace {

void keep(pbtest::MenuRun& run, const std::string& name) {
    std::string error;
    ASSERT_TRUE(run.rt->screenshot(name, error)) << error;
    if (const char* folder = std::getenv("POUNCEBERRY_KEEP_SCREENS"))
        std::filesystem::copy_file(run.rt->dataDir() / name, std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(MenuScreens, TitleAndArcadeMenuDraw) {
    for (const bool phone : {false, true}) {
        const std::string device = phone ? "phone" : "tablet";
        pbtest::MenuRun run({.device = phone ? platform::DeviceProfile::phone()
                                             : platform::DeviceProfile::tablet()});
        ASSERT_TRUE(run.runTo(pb::SceneId::Title));
        // The logo mid-drop (it falls from 0.5 s to 0.75 s).
        run.seconds(0.7);
        keep(run, "title_intro_" + device + ".png");
        run.seconds(1.4);
        keep(run, "title_sign_" + device + ".png");
        run.tapAt(20, 190);
        run.seconds(0.8);
        keep(run, "title_first_" + device + ".png");
        auto* title = run.sceneAs<pb::Title>();
        ASSERT_NE(title, nullptr);
        run.press(*title->playButton());
        keep(run, "title_second_" + device + ".png");
        run.press(*title->arcadeButton());
        ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
        run.seconds(0.5);
        keep(run, "arcade_" + device + ".png");
    }
}

}  // namespace
