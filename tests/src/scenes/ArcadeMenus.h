#pragma once

// The steps through the menus that the whole-game tests share: the first
// start's choices, the way to the arcade menu, a data folder kept across
// starts, and where the console logs go.
#include <filesystem>
#include <string>

#include "scenes/SceneSwitcher.h"
#include "src/scenes/MenuRun.h"

namespace pbtest {

// A file of the build folder's e2e-artifacts, emptied.
std::filesystem::path artifact(const std::string& name);

// English on the language screen, Dovu on the avatar screen.
void chooseFirst(MenuRun& run, pb::SceneId scene);

// From the title's intro to the arcade menu.
void openArcadeMenu(MenuRun& run);

// A data folder the starts of the game share, removed at the end.
struct SharedDataDir {
    std::filesystem::path path = makeTempDir("pb-arcade-run");
    ~SharedDataDir() { std::filesystem::remove_all(path); }
};

}  // namespace pbtest
