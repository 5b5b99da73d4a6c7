#include "scenes/MenuPlaceholders.h"

#include "App.h"
#include "game/MusicPlayer.h"
#include "scenes/PlaceholderScene.h"
#include "scenes/SceneSwitcher.h"

namespace pb {

namespace {

std::shared_ptr<Scene> backToTitle(const std::string& title, bool secondButtons) {
    MusicPlayer::play("music_menu");
    const auto back = [secondButtons] {
        SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = secondButtons});
    };
    return PlaceholderScene::create({.title = title,
                                     .choices = {{"Back to the title", back}},
                                     .back = back,
                                     .backLabel = "Return to title"});
}

}  // namespace

std::shared_ptr<Scene> createSpeedrunPlaceholder(const SpeedrunOptions&) {
    return backToTitle("Speedrun", true);
}

}  // namespace pb
