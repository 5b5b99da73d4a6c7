/*
 * Lets the player pick one of two characters, then moves on to the scene named in the options.
 * build keeps that scene in target_, draws the page and wires two choosers, a back button and the
 * Back key. Either chooser ends in chooseDovu, while the back button and the key share goBack.
 * Both ways out drop the key listener before they switch scenes, and both treat a Title target as
 * a special case.
 */
#include "scenes/Avatar.h"

#include <string>

#include "App.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/Dovu.h"
#include "game/MusicPlayer.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"

namespace pb {

namespace {

using tessomar::vec2;

// Each x serves a figure and the button below it, so changing one value keeps the pair aligned.
constexpr double kDovuX = 90, kZididX = 230;

}  // namespace

std::shared_ptr<Scene> Avatar::create(const AvatarOptions& options) {
    auto self = make<Avatar>();
    self->build(options);
    return self;
}

void Avatar::build(const AvatarOptions& options) {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "avatarScene"});
    target_ = options.target;
    MusicPlayer::play("music_menu");
    const bool phone = game.config.hud.screen.isPhone;
    own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));

    auto* level = &game.groups[Layer::Level];
    dovu_ = own(Dovu::create({.position = vec2(kDovuX, 100),
                              .group = level,
                              .body = "weapons",
                              .head = "neutral",
                              .zidid = false}));
    // Mirrored, and bobbing half a beat after Dovu.
    zidid_ = own(Dovu::create({.position = vec2(kZididX, 100),
                               .group = level,
                               .reverse = true,
                               .body = "weapons",
                               .head = "neutral",
                               .zidid = true,
                               .animationOffset = 0.5}));

    // The same id is the group of all three buttons and the group to disable on a click, so a tap
    // on one also shuts out the others while the scene changes.
    const auto groupId = fw.utils.getUuid();
    back_ = own(
        SmallButton::create({.position = {22, 22},
                             .animation = "back",
                             .scale = phone ? 1 : 0.75,
                             .groupId = groupId,
                             .disableOtherButtonsOnClick = groupId,
                             .actionPerformed = callback<Avatar>([](Avatar& a) { a.goBack(); })}));
    auto& menu = game.groups[Layer::Menu];
    // The captured references are used only while build runs. The inner callback outlives it and
    // therefore copies the dovu flag instead.
    const auto chooser = [&](bool dovu) {
        return Button::create({.group = &menu,
                               .position = {dovu ? kDovuX : kZididX, 172},
                               .text = tessomar::translate(dovu ? "dovu" : "zidid"),
                               .size = 14,
                               .groupId = groupId,
                               .disableOtherButtonsOnClick = groupId,
                               .actionPerformed = callback<Avatar>([dovu](Avatar& a, Button&) {
                                   tessomar::ctx().utils.print(dovu ? "[Avatar] Dovu chosen"
                                                                    : "[Avatar] Zidid chosen");
                                   a.chooseDovu(dovu);
                               })});
    };
    dovuButton_ = own(chooser(true));
    zididButton_ = own(chooser(false));
    keyListener_ = fw.platform.input().addKeyListener(callback(&Avatar::key));
}

// The choice is stored and saved before the scene changes. A Title target is entered with its
// intro; any other target gets a plain request.
void Avatar::chooseDovu(bool dovu) {
    auto& box = app().data();
    SaveData(box).storeDovu(dovu);
    box.save();
    tessomar::ctx().bus.send(tessomar::LogEvent{
        .id = "avatarChosen", .parameters = {{"avatar", dovu ? "dovu" : "zidid"}}});
    unbindEvents();
    if (target_ == SceneId::Title)
        SceneSwitcher::gotoScene(TitleOptions{.playIntro = true});
    else
        SceneSwitcher::gotoScene(SceneRequest::of(target_));
}

// Stores no choice. With a Title target, Back leads to Language, which is given Avatar as its own
// target; with any other target, Back goes to the same scene a choice would.
void Avatar::goBack() {
    auto& fw = tessomar::ctx();
    unbindEvents();
    if (target_ == SceneId::Title) {
        fw.utils.print("[Back] Avatar.Back: Go to Language");
        SceneSwitcher::gotoScene(LanguageOptions{.target = SceneId::Avatar});
    } else {
        fw.utils.print("[Back] Avatar.Back: Go to " + std::string(sceneName(target_)));
        SceneSwitcher::gotoScene(SceneRequest::of(target_));
    }
}

// Acts on the release of Back. Returning false leaves presses, other keys and events already
// caught to other listeners.
bool Avatar::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    goBack();
    return true;
}

void Avatar::unbindEvents() {
    keyListener_.reset();
}

}  // namespace pb
