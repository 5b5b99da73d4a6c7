/*
 * Builds the speedrun menu: best time and medal from the save data, a play button, the
 * leaderboards and the way back. Everything is laid out once in build, with separate positions for
 * phones and larger screens, and nothing is updated in place afterwards. When highscores have been
 * synchronized, a message appears whose closing requests this same scene again, so the new values
 * come from a fresh build. Leaving goes through the scene switcher, which fades this scene out.
 */
#include "scenes/Speedrun.h"

#include "App.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/FuzzletGameNetwork.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "menus/MessageWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

using tessomar::vec2;

// The sentence's box: the width of the screen less a margin each side.
constexpr double kTextWidth = 300, kTextHeight = 100;

}  // namespace

std::shared_ptr<Scene> Speedrun::create(const SpeedrunOptions&) {
    auto self = make<Speedrun>();
    // Building is a second step after construction, so the callbacks it hands out refer to a
    // finished object.
    self->build();
    return self;
}

void Speedrun::build() {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "speedrunScene"});
    // One id shared by the three buttons. Play and back also name it as the group to disable on a
    // click, since both leave the scene; the leaderboards button does not, as the menu stays up
    // behind it.
    groupId_ = fw.utils.getUuid();
    MusicPlayer::play("music_menu");
    // Read once here: the time and medal shown are those of this moment, whatever is saved later.
    const SaveData save(game.data());
    const double best = SavedHighscores(save.highscores()).speedrun();
    const int medal = SavedProgress(save.progress()).speedrunMedal();
    const bool phone = game.config.hud.screen.isPhone;
    auto& menu = game.groups[Layer::Menu];

    background_ = own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));
    // Phones have no room for the logo: it stands above the screen.
    logo_ = own(tessomar::Sprite::create(
        {.spriteSet = "logo",
         .animation = "medium",
         .display = {.group = &menu, .anchor = "tc", .position = {160, phone ? -80.0 : 0.0}}}));
    title_ = own(WoodText::create({.style = "orangeRed",
                                   .text = tessomar::translate("speedrun"),
                                   .group = &menu,
                                   .position = vec2(160, phone ? 30 : 70),
                                   .size = 20,
                                   .fixSize = true}));
    text_ = own(WoodText::create({.style = "light",
                                  .text = tessomar::translate("speedrunText"),
                                  .group = &menu,
                                  .position = vec2(160, phone ? 50 : 88),
                                  .size = phone ? 14.0 : 11.0,
                                  .anchor = "tc",
                                  .align = platform::TextAlign::Center,
                                  .width = kTextWidth,
                                  .height = kTextHeight}));

    // Play, laurels and best time share this height. Phones have play on the right and the time to
    // the left of the laurels, larger screens the other way round.
    const double rowY = phone ? 112 : 130;
    play_ = own(Button::create(
        {.group = &menu,
         .position = phone ? vec2(215, rowY) : vec2(120, rowY),
         .text = tessomar::translate("play"),
         .size = phone ? 11.0 : 14.0,
         .medal = medal > 0 ? medal : 0,
         .groupId = groupId_,
         .disableOtherButtonsOnClick = groupId_,
         .actionPerformed = callback<Speedrun>([](Speedrun& s, Button&) { s.play(); })}));
    laurels_ = own(tessomar::Sprite::create(
        {.spriteSet = "icon",
         .animation = "laurels",
         .display = {.group = &menu, .position = phone ? vec2(100, rowY) : vec2(208, rowY)}}));
    // The anchor makes the text grow away from the laurels, whatever its length: on phones it ends
    // at 77, left of the laurels at 100, elsewhere it starts at 231, right of those at 208. That
    // is a distance of 23 from their position in both cases. Without a positive best time a dash
    // takes its place.
    bestTime_ = own(WoodText::create(
        {.style = "orangeRed",
         .text = best > 0 ? tessomar::Utils::toReadableTime(best, true) : std::string("-"),
         .group = &menu,
         .position = phone ? vec2(77, rowY) : vec2(231, rowY),
         .size = 14,
         .anchor = phone ? "cr" : "cl"}));

    // Phones keep the small buttons at full size; only larger screens use the configured scale.
    const double smallScale = phone ? 1 : game.config.hud.buttons.tabletScale;
    leaderboards_ = own(SmallButton::create(
        {.position = {160, phone ? 172.0 : 182.0},
         .animation = game.config.game.isAndroid ? "leaderboards_android" : "leaderboards",
         .scale = smallScale,
         .groupId = groupId_,
         .actionPerformed = [] {
             tessomar::ctx().utils.print("[Speedrun] Show Leaderboards");
             app().gameNetwork().showLeaderboards();
         }}));
    back_ = own(SmallButton::create({.position = {22, 22},
                                     .animation = "back",
                                     .groupId = groupId_,
                                     .disableOtherButtonsOnClick = groupId_,
                                     .actionPerformed = [] {
                                         tessomar::ctx().utils.print("[Speedrun] Return to title");
                                         SceneSwitcher::gotoScene(
                                             TitleOptions{.showSecondButtons = true});
                                     }}));

    // Both subscriptions are kept in members because unbindEvents ends them by resetting those
    // members.
    key_ = fw.platform.input().addKeyListener(callback(&Speedrun::key));
    synchronized_ = fw.bus.on<HighscoresSynchronized>(callback<Speedrun>(
        [](Speedrun& s, const HighscoresSynchronized&) { s.highscoresSynchronized(); }));
}

void Speedrun::play() {
    MusicPlayer::stop();
    Narrator::say("speedrun");
    tessomar::ctx().bus.send(tessomar::LogEvent{.id = "speedrunStarted"});
    // Only the mode is given, so the other options keep their defaults: no save is restored and
    // the difficulty is Hard.
    SceneSwitcher::gotoScene(GameOptions{.mode = GameModeId::Speedrun});
}

void Speedrun::highscoresSynchronized() {
    // The last message goes before the next is made.
    own(message_, [] {
        // Requesting the scene that is already showing still runs the full change, which destroys
        // this one and reads the save data anew.
        return MessageWindow::create(
            {.text = tessomar::translate("highscoresSynchronizedMessage"),
             .onHide = [] { SceneSwitcher::gotoScene(SpeedrunOptions{}); }});
    });
}

bool Speedrun::key(platform::KeyEvent& key) {
    // Acts on the release of the back key, and only if no other listener has claimed it; returning
    // false leaves the event to others.
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    auto& fw = tessomar::ctx();
    // The pointer can outlast the window, so it must also be alive. An open message takes the key
    // for itself, and hiding it leads to its onHide rather than to the title.
    if (message_ && message_->alive()) {
        fw.utils.print("[Back] Speedrun.Back: Hide tutorial");
        message_->hide();
    } else {
        fw.utils.print("[Back] Speedrun.Back: Return to title");
        SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
    }
    // Marks the event for listeners that test this flag, as this one does above.
    key.caught = true;
    return true;
}

// Runs before the fade-out and once more on destruction, so it has to stay harmless when repeated.
void Speedrun::unbindEvents() {
    key_.reset();
    synchronized_.reset();
}

void Speedrun::onDestroy() {
    // Covers a destruction that was not preceded by unbindEvents, and drops the listeners before
    // the base class cleans up.
    unbindEvents();
    Scene::onDestroy();
}

}  // namespace pb
