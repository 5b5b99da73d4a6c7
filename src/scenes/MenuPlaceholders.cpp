/*
 * Builds simple pages for three menu scenes. Each factory starts the menu music, packs its way out
 * into one closure and hands that to PlaceholderScene both as the only tappable line and as the
 * back key's action, so the two exits can't lead to different places.
 */
#include "scenes/MenuPlaceholders.h"

#include <array>
#include <string_view>
#include <utility>

#include "App.h"
#include "config/SaveData.h"
#include "game/MusicPlayer.h"
#include "platform/KeyValueStore.h"
#include "scenes/PlaceholderScene.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"

namespace pb {

namespace {

void gotoTarget(SceneId target) {
    SceneSwitcher::gotoScene(SceneRequest::of(target));
}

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

std::shared_ptr<Scene> createBadgesPlaceholder(const BadgesOptions& options) {
    MusicPlayer::play("music_menu");
    // The target is copied into the closure because the closure runs on a later tap, when the
    // options reference may be gone. The title is opened through its own options type, other
    // scenes by their id alone.
    const auto back = [target = options.target] {
        if (target == SceneId::Title)
            SceneSwitcher::gotoScene(TitleOptions{});
        else
            gotoTarget(target);
    };
    return PlaceholderScene::create(
        {.title = "Badges", .choices = {{"Leave", back}}, .back = back, .backLabel = "Leave"});
}

std::shared_ptr<Scene> createDebugMenuPlaceholder(const DebugMenuOptions&) {
    return backToTitle("DebugMenu", false);
}

std::shared_ptr<Scene> createSandboxPlaceholder(const SandboxOptions&) {
    return backToTitle("Sandbox", false);
}

}  // namespace pb
