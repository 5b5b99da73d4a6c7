/*
 * Shows the flags and turns one tap into a loaded, stored and saved language, then moves on to the
 * scene named by the target. Building the grid decides which flags exist and gives each a tap
 * listener that carries its language code. A tap and the back key are the two ways out, and both
 * release the key listener before they change the scene.
 */
#include "scenes/Language.h"

#include <array>
#include <utility>

#include "App.h"
#include "config/Debug.h"
#include "config/SaveData.h"
#include "game/MusicPlayer.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using tessomar::vec2;

// The order is the layout: the first six fill two rows of three, and the seventh is the extra
// flag. A language added or moved here changes the index tests in build.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLanguages = {{
    {"en", "English"},
    {"fr", "French"},
    {"de", "German"},
    {"pt", "Portuguese"},
    {"es", "Spanish"},
    {"jp", "Japanese"},
    {"leet", "1337"},
}};

constexpr double kFlagStep = 100;

}  // namespace

// The view points into the table's literals, so it stays valid for the whole run.
std::string_view Language::displayName(std::string_view code) {
    for (const auto& [c, name] : kLanguages)
        if (c == code) return name;
    return {};
}

std::shared_ptr<Scene> Language::create(const LanguageOptions& options) {
    auto self = make<Language>();
    self->build(options);
    return self;
}

void Language::build(const LanguageOptions& options) {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "languageScene"});
    tessomar::Sprite::loadSheet("options");
    target_ = options.target;
    MusicPlayer::play("music_menu");
    own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));

    // The debug switch counts as having the badge, without touching the save.
    const bool leet = game.config.debug.unlockBadges ||
                      SavedBadges(SaveData(game.data()).badges()).unlocked("month");
    if (leet) fw.utils.print("[Language] Show 1337 5P34K");

    const vec2 centre(160, 100);
    // With the extra flag there are three rows at -65, 0 and 65 around the centre; without it two
    // rows at -35 and 35. The columns lie 100 apart, so "en" stands at x 60 and y 65 in the
    // two-row grid, and "leet" at 160, 165.
    const double firstRow = leet ? -65 : -35, secondRow = leet ? 0 : 35;
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        const std::string code(kLanguages[i].first);
        vec2 at;
        if (i < 6)
            at = centre + vec2(kFlagStep * (double(i % 3) - 1), i < 3 ? firstRow : secondRow);
        else if (leet)
            at = centre + vec2(0, 65);
        else
            continue;
        auto flag = own(tessomar::Sprite::create(
            {.spriteSet = "flag",
             .animation = code,
             .display = {.group = &game.groups[Layer::Menu], .position = at}}));
        // The listener keeps its own copy of the code, as the loop's string is gone by the time of
        // a tap.
        flag->addEventListener("tap",
                               callback<Language>([code](Language& l, tessomar::DisplayEvent&) {
                                   l.choose(code);
                                   return true;
                               }));
        flags_[code] = std::move(flag);
    }
    keyListener_ = fw.platform.input().addKeyListener(callback(&Language::key));
}

tessomar::Sprite* Language::flag(const std::string& code) const {
    const auto it = flags_.find(code);
    return it == flags_.end() ? nullptr : it->second.get();
}

void Language::choose(const std::string& code) {
    // The first choice wins; later taps land while the scene fades out.
    if (selected_) return;
    selected_ = true;
    auto& fw = tessomar::ctx();
    tessomar::Sound::create("button_tap");
    fw.utils.print("[Language] Load language: " + code);
    // The language is loaded first and then written to the save, so an exception while loading
    // would leave the stored choice as it was.
    fw.lang->load(code);
    auto& box = app().data();
    SaveData(box).storeLanguage(code);
    box.save();
    fw.bus.send(tessomar::LogEvent{.id = "languageSelected",
                                   .parameters = {{"language", std::string(displayName(code))}}});
    unbindEvents();
    // Avatar and Title need options of their own: the avatar page must know to go on to the title,
    // and the title is to play its intro. Other targets go by their id alone.
    if (target_ == SceneId::Avatar)
        SceneSwitcher::gotoScene(AvatarOptions{.target = SceneId::Title});
    else if (target_ == SceneId::Title)
        SceneSwitcher::gotoScene(TitleOptions{.playIntro = true});
    else
        SceneSwitcher::gotoScene(SceneRequest::of(target_));
}

bool Language::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    auto& fw = tessomar::ctx();
    // Leaving this way loads and stores nothing. A target of Title means quitting the game here,
    // not going to the title.
    unbindEvents();
    if (target_ == SceneId::Title) {
        fw.utils.print("[Back] Language.Back: Quit game");
        fw.platform.requestExit();
    } else {
        fw.utils.print("[Back] Language.Back: Go to " + std::string(sceneName(target_)));
        if (target_ == SceneId::Avatar)
            SceneSwitcher::gotoScene(AvatarOptions{.target = SceneId::Title});
        else
            SceneSwitcher::gotoScene(SceneRequest::of(target_));
    }
    return true;
}

void Language::unbindEvents() {
    keyListener_.reset();
}

void Language::onDestroy() {
    // The sheet is the scene's own: it goes with the scene.
    tessomar::Sprite::unloadSheet("options");
    Scene::onDestroy();
}

}  // namespace pb
