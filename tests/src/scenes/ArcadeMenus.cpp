/*
 * Walks a started game through its first menus by tapping what is on screen, and fails at the
 * first scene or control that is missing.
 */
#include "src/scenes/ArcadeMenus.h"

#include <gtest/gtest.h>

#include "config/BuildTree.h"
#include "scenes/Avatar.h"
#include "scenes/Language.h"
#include "scenes/Title.h"

namespace pbtest {

std::filesystem::path artifact(const std::string& name) {
    const auto dir = std::filesystem::path(pb::buildTreeDir()) / "e2e-artifacts";
    std::filesystem::create_directories(dir);
    const auto file = dir / name;
    // A file left by an earlier run is deleted, so the path starts out unused.
    std::filesystem::remove(file);
    return file;
}

// A failed ASSERT returns from this function but not from the test, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void chooseFirst(MenuRun& run, pb::SceneId scene) {
    ASSERT_TRUE(run.runTo(scene)) << pb::sceneName(scene);
    if (auto* language = run.sceneAs<pb::Language>()) {
        ASSERT_NE(language->flag("en"), nullptr);
        // tapAt takes screen coordinates, hence the conversion from the flag's own origin.
        const auto at = language->flag("en")->getDisplayObject().localToContent({0, 0});
        run.tapAt(at.x, at.y);
        return;
    }
    auto* avatar = run.sceneAs<pb::Avatar>();
    ASSERT_NE(avatar, nullptr);
    run.press(avatar->dovuButton());
}

void openArcadeMenu(MenuRun& run) {
    ASSERT_TRUE(run.runTo(pb::SceneId::Title));
    run.seconds(1.2);
    run.tapAt(160, 190);  // the touch-to-start sign
    auto* title = run.sceneAs<pb::Title>();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->menuDisplayed());
    run.press(*title->playButton());
    run.press(*title->arcadeButton());
    ASSERT_TRUE(run.runTo(pb::SceneId::Arcade));
}

}  // namespace pbtest
