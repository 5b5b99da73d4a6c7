#include "scenes/MenuPlaceholders.h"

#include <array>
#include <string_view>
#include <utility>

#include "App.h"
#include "config/SaveData.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "scenes/PlaceholderScene.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"

namespace pb {

namespace {

// The choice of languages in the order the language screen shows them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kLanguages = {{
    {"en", "English"},
    {"fr", "French"},
    {"de", "German"},
    {"pt", "Portuguese"},
    {"es", "Spanish"},
    {"jp", "Japanese"},
}};

void gotoTarget(SceneId target) {
    SceneSwitcher::gotoScene(SceneRequest::of(target));
}

}  // namespace

std::shared_ptr<Scene> createLanguagePlaceholder(const LanguageOptions& options) {
    MusicPlayer::play("music_menu");
    std::vector<PlaceholderScene::Choice> choices;
    for (const auto& [code, language] : kLanguages) {
        choices.push_back(
            {std::string(language),
             [code = std::string(code), language = std::string(language), target = options.target] {
                 auto& fw = tessomar::ctx();
                 fw.lang->load(code);
                 auto& box = app().data();
                 SaveData(box).storeLanguage(code);
                 box.save();
                 fw.bus.send(tessomar::LogEvent{.id = "languageSelected",
                                                .parameters = {{"language", language}}});
                 gotoTarget(target);
             }});
    }
    return PlaceholderScene::create({.title = "Language",
                                     .choices = std::move(choices),
                                     .back = [target = options.target] { gotoTarget(target); },
                                     .backLabel = "Leave"});
}

std::shared_ptr<Scene> createAvatarPlaceholder(const AvatarOptions& options) {
    MusicPlayer::play("music_menu");
    const auto choose = [target = options.target](bool dovu) {
        return [target, dovu] {
            auto& box = app().data();
            SaveData(box).storeDovu(dovu);
            box.save();
            tessomar::ctx().bus.send(tessomar::LogEvent{
                .id = "avatarChosen", .parameters = {{"avatar", dovu ? "Dovu" : "Zidid"}}});
            if (target == SceneId::Title)
                SceneSwitcher::gotoScene(TitleOptions{.playIntro = true});
            else
                gotoTarget(target);
        };
    };
    return PlaceholderScene::create({.title = "Avatar",
                                     .choices = {{"Dovu", choose(true)}, {"Zidid", choose(false)}},
                                     .back = [target = options.target] { gotoTarget(target); },
                                     .backLabel = "Leave"});
}

std::shared_ptr<Scene> createOptionsPlaceholder(const OptionsSceneOptions& options) {
    MusicPlayer::play("music_menu");
    return PlaceholderScene::create(
        {.title = "Options",
         .choices = {{"Language",
                      [] {
                          SceneSwitcher::gotoScene(LanguageOptions{.target = SceneId::Options});
                      }},
                     {"Avatar",
                      [] { SceneSwitcher::gotoScene(AvatarOptions{.target = SceneId::Options}); }}},
         .back = [target = options.target] { gotoTarget(target); },
         .backLabel = "Leave"});
}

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

std::shared_ptr<Scene> createBadgesPlaceholder(const BadgesOptions& options) {
    MusicPlayer::play("music_menu");
    const auto back = [target = options.target] {
        if (target == SceneId::Title)
            SceneSwitcher::gotoScene(TitleOptions{});
        else
            gotoTarget(target);
    };
    return PlaceholderScene::create(
        {.title = "Badges", .choices = {{"Leave", back}}, .back = back, .backLabel = "Leave"});
}

std::shared_ptr<Scene> createSpeedrunPlaceholder(const SpeedrunOptions&) {
    return backToTitle("Speedrun", true);
}

std::shared_ptr<Scene> createChallengesPlaceholder(const ChallengesOptions&) {
    return backToTitle("Challenges", true);
}

std::shared_ptr<Scene> createDebugMenuPlaceholder(const DebugMenuOptions&) {
    return backToTitle("DebugMenu", false);
}

std::shared_ptr<Scene> createSandboxPlaceholder(const SandboxOptions&) {
    return backToTitle("Sandbox", false);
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
