/*
 * Lays out the settings page from the saved data and lets each control write its change straight
 * back. The build step makes the fixed parts, calls buildSettings for the controls that show
 * stored values, and registers the back key last. Volume and vibration changes are stored in the
 * data box, saved and logged as they happen. The back key, the flag and the portrait drop the key
 * listener before they ask for another scene, and the flag and portrait also read that listener's
 * state as the sign that the page still takes input.
 */
#include "scenes/OptionsScene.h"

#include <string>

#include "App.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/FuzzletGameNetwork.h"
#include "game/MusicPlayer.h"
#include "hud/Button.h"
#include "hud/Slider.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/GestureMistake.h"
#include "sfx/HiddenMistake.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using tessomar::vec2;

// One line per setting, from under the title down.
constexpr double kLineY[] = {56, 86, 116, 146};
// Labels begin at kLabelX and the controls are placed from kValueX, so the two columns share the
// rows of kLineY.
constexpr double kLabelX = 30, kValueX = 150;

}  // namespace

std::shared_ptr<Scene> OptionsScene::create(const OptionsSceneOptions& options) {
    auto self = make<OptionsScene>();
    self->build(options);
    return self;
}

void OptionsScene::build(const OptionsSceneOptions& options) {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "optionsScene"});
    // Paired with the unload in onDestroy; both must use the same sheet name.
    tessomar::Sprite::loadSheet("options");
    // Kept in a member because both the back button and the back key read it later.
    target_ = options.target;
    phone_ = game.config.hud.screen.isPhone;
    MusicPlayer::play("music_menu");
    auto& menu = game.groups[Layer::Menu];

    background_ = own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));
    own(WoodText::create({.style = "orangeRed",
                          .text = tessomar::translate("settings"),
                          .group = &menu,
                          .position = vec2(160, 24),
                          .size = 20}));

    // One fresh id ties the back, credits and rate buttons together. Back and credits, which lead
    // to another scene, also name it as the group to disable on a click; rate belongs to the group
    // but disables nothing.
    const auto groupId = fw.utils.getUuid();
    back_ =
        own(SmallButton::create({.position = {22, 22},
                                 .animation = "back",
                                 .scale = phone_ ? 1 : 0.75,
                                 .groupId = groupId,
                                 .disableOtherButtonsOnClick = groupId,
                                 .actionPerformed = callback<OptionsScene>([](OptionsScene& o) {
                                     tessomar::ctx().utils.print("[Options] Return to " +
                                                                 std::string(sceneName(o.target_)));
                                     SceneSwitcher::gotoScene(SceneRequest::of(o.target_));
                                 })}));

    // The order is tied to the rows: buildSettings puts the slider on row 0, vibrations on row 1,
    // the flag on row 2 and the portrait on row 3. A new label needs a new kLineY entry and a
    // higher loop limit.
    const char* labels[] = {"volume", "vibrations", "language", "character"};
    for (int i = 0; i < 4; ++i)
        own(WoodText::create({.style = "light",
                              .text = tessomar::translate(labels[i]),
                              .group = &menu,
                              .position = vec2(kLabelX, kLineY[i]),
                              .size = 14,
                              .anchor = "cl"}));
    buildSettings();

    credits_ = own(Button::create(
        {.group = &menu,
         .position = {160, 182},
         .text = tessomar::translate("credits"),
         .size = 12,
         .groupId = groupId,
         .disableOtherButtonsOnClick = groupId,
         .actionPerformed = [](Button&) { SceneSwitcher::gotoScene(TextCreditsOptions{}); }}));
    rate_ = own(SmallButton::create(
        {.position = phone_ ? vec2(290, 170) : vec2(298, 178),
         .animation = "rate",
         .scale = phone_ ? 1 : 0.75,
         .groupId = groupId,
         .actionPerformed = [] {
             auto& context = tessomar::ctx();
             context.utils.print("[Options] Rate game");
             context.bus.send(tessomar::LogEvent{
                 .id = "rateGame", .parameters = {{"source", "Options"}, {"answer", "Auto"}}});
             app().gameNetwork().rateGame();
         }}));
    own(WoodText::create({.style = "light",
                          .text = "Version " + game.config.game.version,
                          .group = &menu,
                          .position = vec2(316, 4),
                          .size = 8,
                          .anchor = "tr"}));

    keyListener_ = fw.platform.input().addKeyListener(callback(&OptionsScene::key));
}

void OptionsScene::buildSettings() {
    auto& game = app();
    auto& menu = game.groups[Layer::Menu];
    const SaveData save(game.data());

    // The position is moved left by kTrackStart so that the track itself, not the slider's origin,
    // starts at kValueX.
    volumeBar_ = own(Slider::create(
        {.position = {kValueX - Slider::kTrackStart, kLineY[0]},
         .value = save.volume(),
         .tickSpacing = 0.25,
         .onChange = callback<OptionsScene>([](OptionsScene& o, double v) { o.setVolume(v); })}));
    vibrations_ =
        own(SmallButton::create({.position = {kValueX + 12, kLineY[1]},
                                 .animation = save.vibrate() ? "vibrations_on" : "vibrations_off",
                                 .scale = phone_ ? 1 : 0.75,
                                 .actionPerformed = callback<OptionsScene>(
                                     [](OptionsScene& o) { o.toggleVibrations(); })}));

    // Two fallbacks lead to the English flag: no language stored yet, and a stored code that
    // isLanguageCode rejects.
    const auto code = save.language().value_or("en");
    flag_ = own(tessomar::Sprite::create(
        {.spriteSet = "flag",
         .animation = tessomar::Lang::isLanguageCode(code) ? code : "en",
         .display = {.group = &menu, .position = {kValueX + 12, kLineY[2]}, .scale = 0.5}}));
    // The same word serves as the portrait's animation name and as the translation key of the text
    // beside it, so a new character needs both.
    const std::string character = save.dovu() ? "dovu" : "zidid";
    character_ = own(tessomar::Sprite::create(
        {.spriteSet = "character",
         .animation = character,
         .display = {.group = &menu, .position = {kValueX + 12, kLineY[3]}}}));
    own(WoodText::create({.style = "light",
                          .text = tessomar::translate(character),
                          .group = &menu,
                          .position = vec2(kValueX + 32, kLineY[3]),
                          .size = 14,
                          .anchor = "cl"}));

    // A touch on the flag or the portrait acts as it begins.
    const auto opens = [this](tessomar::Sprite& sprite, SceneId scene) {
        sprite.addEventListener(
            "touch", callback<OptionsScene>([scene](OptionsScene& o, tessomar::DisplayEvent& e) {
                // Later phases of the same touch are ignored. The first touch taken here resets
                // the key listener through unbindEvents, so another touch on the flag or the
                // portrait while the scene changes finds it inactive and does nothing.
                if (e.phase != platform::TouchPhase::Began || !o.keyListener_.active())
                    return false;
                tessomar::Sound::create("button_tap");
                o.unbindEvents();
                if (scene == SceneId::Language)
                    SceneSwitcher::gotoScene(LanguageOptions{.target = SceneId::Options});
                else
                    SceneSwitcher::gotoScene(AvatarOptions{.target = SceneId::Options});
                return true;
            }));
    };
    opens(*flag_, SceneId::Language);
    opens(*character_, SceneId::Avatar);
}

void OptionsScene::setVolume(double value) {
    // The sound gets the square of the slider value while the save keeps the value itself: a
    // slider at 0.5 plays at 0.25 and is stored as 0.5, so the slider reopens where the player
    // left it.
    tessomar::Sound::setGlobalVolume(value * value);
    auto& box = app().data();
    SaveData(box).storeVolume(value);
    box.save();
    tessomar::ctx().bus.send(
        tessomar::LogEvent{.id = "volumeSet", .parameters = {{"volume", value}}});
}

void OptionsScene::toggleVibrations() {
    auto& box = app().data();
    SaveData save(box);
    // The new state is read from the save and inverted, so the stored value, not the button's
    // picture, decides what a tap does.
    const bool on = !save.vibrate();
    save.storeVibrate(on);
    box.save();
    // Vibrates only when the setting is switched on, which lets the player feel the result.
    if (on) tessomar::ctx().platform.vibrate();
    vibrations_->play(on ? "vibrations_on" : "vibrations_off");
    tessomar::ctx().bus.send(tessomar::LogEvent{
        .id = "vibrationsSet", .parameters = {{"vibrate", on ? "true" : "false"}}});
    // Both effect classes hold the setting in a static flag of their own. Without this line they
    // would keep the old value after the save has changed.
    GestureMistake::vibrate = HiddenMistake::vibrate = on;
}

bool OptionsScene::key(platform::KeyEvent& key) {
    // Acts when the back key is released, and leaves a key alone that another listener has already
    // caught.
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    tessomar::ctx().utils.print("[Back] Options.Back: Return to " +
                                std::string(sceneName(target_)));
    leave();
    return true;
}

void OptionsScene::leave() {
    // The listener goes before the scene change is requested, so neither a second back press nor a
    // touch on the flag or portrait can request another one.
    unbindEvents();
    SceneSwitcher::gotoScene(SceneRequest::of(target_));
}

void OptionsScene::unbindEvents() {
    keyListener_.reset();
}

void OptionsScene::onDestroy() {
    // The sheet is the scene's own: it goes with the scene.
    tessomar::Sprite::unloadSheet("options");
    Scene::onDestroy();
}

}  // namespace pb
