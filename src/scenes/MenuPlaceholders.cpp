#include "scenes/MenuPlaceholders.h"

#include <array>
#include <string_view>
#include <utility>

#include "App.h"
#include "config/SaveData.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "platform/KeyValueStore.h"
#include "scenes/PlaceholderScene.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"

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

std::shared_ptr<Scene> createChallengesPlaceholder(const ChallengesOptions&) {
    return backToTitle("Challenges", true);
}

std::shared_ptr<Scene> createCreditsPlaceholder(const CreditsOptions& options) {
    tessomar::ctx().bus.send(EndGame{.mode = GameModeId::Arcade,
                                     .difficulty = options.difficulty,
                                     .continues = options.continues,
                                     .score = options.score});
    MusicPlayer::play("music_menu");
    const auto leave = [] { SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true}); };
    return PlaceholderScene::create(
        {.title = "Credits",
         .choices = {{"The end: " + std::to_string(options.score) + " points", leave}},
         .back = leave,
         .backLabel = "Return to title"});
}

}  // namespace pb
