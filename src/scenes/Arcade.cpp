/*
 * Runs the arcade menu: one row per difficulty with button, laurels and best score, plus small
 * buttons for leaderboards, badges and the way back. `build` first copies the saved records into
 * members, and everything shown or logged later is read from those copies, so new scores appear
 * only when the scene is opened again. Tapping a row ends in `tapRow`, which starts a game or
 * explains why the row is locked. Presses that switch the buttons off do so through the shared
 * `groupId_`, and `closeTutorial` switches them on again with the same id.
 */
#include "scenes/Arcade.h"

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/SaveData.h"
#include "game/FuzzletGameNetwork.h"
#include "game/GameEvents.h"
#include "game/MusicPlayer.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/WoodText.h"
#include "menus/MessageWindow.h"
#include "menus/ResumeSavedGameWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sprite.h"
#include "tutorials/UnlockTutorial.h"

namespace pb {

namespace {

using tessomar::vec2;

// A copy of a record of the box, empty when it is absent or no record.
nlohmann::json copyOf(const platform::KeyValueBox::Record& record) {
    // Falling back to an empty object lets the readers below work the same way on a fresh save as
    // on a filled one.
    return record && record->is_object() ? *record : nlohmann::json::object();
}

// The rows stand from top to bottom under the title.
// Rows from under the title down to above the small buttons at the bottom.
constexpr double kFirstRowY = 92, kRowStep = 31;
constexpr double kPhoneFirstRowY = 58, kPhoneRowStep = 33;

}  // namespace

std::shared_ptr<Scene> Arcade::create(const ArcadeOptions&) {
    auto self = make<Arcade>();
    // Done after `make` and not in a constructor, because `build` hands out callbacks tied to the
    // finished shared object.
    self->build();
    return self;
}

// Nightmare is the only row that can be locked. Either the "arcade_hard_continue" badge or the
// debug setting opens it; for the other difficulties the badges are not even looked at.
bool Arcade::rowLocked(Difficulty difficulty, const nlohmann::json& badges, bool unlockModes) {
    return difficulty == Difficulty::Nightmare &&
           !SavedBadges(badges).unlocked("arcade_hard_continue") && !unlockModes;
}

nlohmann::json Arcade::startParameters(Difficulty difficulty, long bestScore,
                                       const nlohmann::json& badges) {
    nlohmann::json parameters = {{"difficulty", std::string(difficultyName(difficulty))},
                                 {"bestScore", bestScore}};
    const auto equipped = SavedBadges(badges).equippedSlots();
    // The event carries three badge entries whatever is equipped. With only "week" equipped,
    // `badge1` is "week" while `badge2` and `badge3` are empty strings.
    for (std::size_t slot = 0; slot < 3; ++slot)
        parameters["badge" + std::to_string(slot + 1)] =
            slot < equipped.size() ? equipped[slot] : std::string();
    return parameters;
}

// Null when no row was built for that difficulty; `score` and `laurels` answer in the same way.
Button* Arcade::row(Difficulty difficulty) const {
    const auto it = rows_.find(difficulty);
    return it == rows_.end() ? nullptr : it->second.get();
}

WoodText* Arcade::score(Difficulty difficulty) const {
    const auto it = scores_.find(difficulty);
    return it == scores_.end() ? nullptr : it->second.get();
}

tessomar::Sprite* Arcade::laurels(Difficulty difficulty) const {
    const auto it = laurels_.find(difficulty);
    return it == laurels_.end() ? nullptr : it->second.get();
}

void Arcade::build() {
    auto& fw = tessomar::ctx();
    auto& game = app();
    fw.bus.send(tessomar::LogEvent{.id = "arcadeScene"});
    // Set before any button is created, as the rows and the small buttons all take it as their
    // group.
    groupId_ = fw.utils.getUuid();
    phone_ = game.config.hud.screen.isPhone;
    MusicPlayer::play("music_menu");

    const SaveData save(game.data());
    // These three copies must be made before the rows, which read their lock, score and medal from
    // them.
    highscores_ = copyOf(save.highscores());
    progress_ = copyOf(save.progress());
    badgesRecord_ = copyOf(save.badges());
    // With the "week" badge equipped, `tapRow` starts the game without the narrator's line.
    muteNarrator_ = SavedBadges(badgesRecord_).inEquippedList("week");

    background_ = own(tessomar::Sprite::create(
        {.spriteSet = "background",
         .animation = "page",
         .display = {.group = &game.groups[Layer::Background], .anchor = "tl"}}));
    // Phones have no room for the logo: it stands above the screen.
    logo_ = own(tessomar::Sprite::create({.spriteSet = "logo",
                                          .animation = "medium",
                                          .display = {.group = &game.groups[Layer::Menu],
                                                      .anchor = "tc",
                                                      .position = {160, phone_ ? -80.0 : 0.0}}}));
    title_ = own(WoodText::create({.style = "orangeRed",
                                   .text = tessomar::translate("arcade"),
                                   .group = &game.groups[Layer::Menu],
                                   .position = vec2(160, phone_ ? 30 : 70),
                                   .size = 20,
                                   .fixSize = true}));

    for (std::size_t i = 0; i < kDifficulties.size(); ++i)
        createRow(kDifficulties[i], static_cast<int>(i));

    const double bottom = phone_ ? 172 : 182;
    const double smallScale = phone_ ? 1 : game.config.hud.buttons.tabletScale;
    // Unlike the rows and the back button, this one and the badges button do not switch the rest
    // of the group off when pressed.
    leaderboards_ = own(SmallButton::create(
        {.position = {phone_ ? 130.0 : 143.0, bottom},
         .animation = game.config.game.isAndroid ? "leaderboards_android" : "leaderboards",
         .scale = smallScale,
         .groupId = groupId_,
         .actionPerformed = [] {
             tessomar::ctx().utils.print("[Arcade] Show Leaderboards");
             app().gameNetwork().showLeaderboards();
         }}));
    badges_ = own(SmallButton::create({.position = {phone_ ? 190.0 : 177.0, bottom},
                                       .animation = "badges",
                                       .scale = smallScale,
                                       .hasNew = SavedBadges(badgesRecord_).anyNew(),
                                       .groupId = groupId_,
                                       .actionPerformed = [] {
                                           tessomar::ctx().utils.print("[Arcade] View badges");
                                           SceneSwitcher::gotoScene(
                                               BadgesOptions{.target = SceneId::Arcade});
                                       }}));
    back_ = own(SmallButton::create({.position = {22, 22},
                                     .animation = "back",
                                     .groupId = groupId_,
                                     .disableOtherButtonsOnClick = groupId_,
                                     .actionPerformed = [] {
                                         tessomar::ctx().utils.print("[Arcade] Return to title");
                                         SceneSwitcher::gotoScene(
                                             TitleOptions{.showSecondButtons = true});
                                     }}));

    // Asked on each opening of the scene for as long as the save holds a run. The window lies over
    // the finished menu, and its `onClose` only drops the reference kept here.
    if (save.hasSavedRun()) {
        fw.utils.print("[Save] Saved game found");
        window_ = own(ResumeSavedGameWindow::create(
            {.onClose = callback<Arcade>([](Arcade& a) { a.window_.reset(); })}));
    }
    // Both handles are kept so that `unbindEvents` can release them when the scene goes.
    key_ = fw.platform.input().addKeyListener(callback(&Arcade::key));
    synchronized_ = fw.bus.on<HighscoresSynchronized>(callback<Arcade>(
        [](Arcade& a, const HighscoresSynchronized&) { a.highscoresSynchronized(); }));
}

void Arcade::createRow(Difficulty difficulty, int index) {
    // The name is the save's key and the row's text key.
    const std::string name(difficultyName(difficulty));
    // Decided once for the life of the row: the button's callback captures this value, so what a
    // tap does matches the lock that was drawn.
    const bool locked = rowLocked(difficulty, badgesRecord_, app().config.debug.unlockModes);
    const long best = static_cast<long>(SavedHighscores(highscores_).score(name));
    const int medal = SavedProgress(progress_).arcadeMedal(name);
    // Gives 92, 123, 154 and so on for tablets, and 58, 91, 124 for phones. The small buttons
    // stand at 182 and 172, so a further row or a larger step has to be checked against them.
    const double y =
        phone_ ? kPhoneFirstRowY + kPhoneRowStep * index : kFirstRowY + kRowStep * index;
    auto& menu = app().groups[Layer::Menu];
    // Tablets: the button left of centre, laurels and score right of it;
    // phones: laurels and score left of a larger button. The score starts
    // clear of the laurels (20 units each side of their centre).
    const vec2 buttonAt = phone_ ? vec2(215, y) : vec2(120, y);
    // With laurels reaching 20 units to each side, a phone's end at 80 and the score at 77 runs
    // leftwards from there; a tablet's end at 228 and the score starts at 231. Moving one of these
    // means moving the other.
    const vec2 laurelsAt = phone_ ? vec2(100, y) : vec2(208, y);
    const vec2 scoreAt = phone_ ? vec2(77, y) : vec2(231, y);
    // A locked row is shown neither as new nor with a medal. An unlocked one counts as new while
    // its best score is 0, so with a best of 500 the mark is gone.
    rows_[difficulty] = own(Button::create(
        {.group = &menu,
         .position = buttonAt,
         .text = tessomar::translate(name),
         .size = phone_ ? 11.0 : 14.0,
         .locked = locked,
         .isNew = !locked && best == 0,
         .medal = locked ? 0 : medal,
         .groupId = groupId_,
         .disableOtherButtonsOnClick = groupId_,
         .actionPerformed = callback<Arcade>(
             [difficulty, locked](Arcade& a, Button&) { a.tapRow(difficulty, locked); })}));
    laurels_[difficulty] =
        own(tessomar::Sprite::create({.spriteSet = "icon",
                                      .animation = "laurels",
                                      .display = {.group = &menu, .position = laurelsAt}}));
    // The anchor makes longer numbers grow away from the laurels: to the left on phones, to the
    // right on tablets.
    scores_[difficulty] = own(WoodText::create({.style = "orangeRed",
                                                .text = best,
                                                .group = &menu,
                                                .position = scoreAt,
                                                .size = 14,
                                                .anchor = phone_ ? "cr" : "cl",
                                                .numeric = true}));
}

void Arcade::tapRow(Difficulty difficulty, bool locked) {
    auto& fw = tessomar::ctx();
    if (locked) {
        // One explanation at a time: further taps are ignored while the slot is filled.
        if (tutorial_) return;
        // The texts can be fixed to hard and nightmare because `rowLocked` locks no other row. The
        // tap has switched the group off, and `closeTutorial` turns it back on once the window is
        // out.
        own(tutorial_, UnlockTutorial::create({.title = tessomar::translate("arcade"),
                                               .requirement = tessomar::translate("hard"),
                                               .locked = tessomar::translate("nightmare"),
                                               .onWindowOut = callback<Arcade>(
                                                   [](Arcade& a) { a.closeTutorial(); })}));
        return;
    }
    // From here on the game is starting: the menu music stops before the narrator speaks, and the
    // event is sent before the scene change is asked for.
    MusicPlayer::stop();
    const std::string name(difficultyName(difficulty));
    if (!muteNarrator_) Narrator::say("arcade_" + name);
    const long best = static_cast<long>(SavedHighscores(highscores_).score(name));
    fw.bus.send(tessomar::LogEvent{.id = "arcadeStarted",
                                   .parameters = startParameters(difficulty, best, badgesRecord_)});
    SceneSwitcher::gotoScene(GameOptions{.mode = GameModeId::Arcade, .difficulty = difficulty});
}

// Also called when no tutorial is open; the buttons are then simply enabled again.
void Arcade::closeTutorial() {
    tutorial_.clear();
    tessomar::ctx().bus.send(EnableButtons{groupId_});
}

void Arcade::highscoresSynchronized() {
    // An open explanation gives way to the message, so the two do not stand over each other.
    closeTutorial();
    // The last message goes before the next is made.
    own(message_, [] {
        // The rows still show the scores copied in `build`. Opening the same scene anew once the
        // message is hidden makes it read the save again.
        return MessageWindow::create({.text = tessomar::translate("highscoresSynchronizedMessage"),
                                      .onHide = [] { SceneSwitcher::gotoScene(ArcadeOptions{}); }});
    });
}

bool Arcade::key(platform::KeyEvent& key) {
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    auto& fw = tessomar::ctx();
    // A window that is still in its slot but already destroyed counts as closed, so back then
    // leaves for the title.
    if ((tutorial_ && tutorial_->alive()) || (message_ && message_->alive())) {
        fw.utils.print("[Back] Arcade.Back: Hide tutorial");
        // The tutorial is answered before the message. Hiding the message runs its `onHide`, so
        // back reloads this scene in that case and does not leave it.
        if (tutorial_ && tutorial_->alive())
            tutorial_->actionPerformed();
        else
            message_->hide();
    } else {
        fw.utils.print("[Back] Arcade.Back: Return to title");
        SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
    }
    // Marks the key as used, so that a listener asked later leaves it alone.
    key.caught = true;
    return true;
}

void Arcade::unbindEvents() {
    key_.reset();
    synchronized_.reset();
}

void Arcade::onDestroy() {
    // Released before the base class takes the scene down, so that neither a back key nor a late
    // synchronization reaches a scene that is going away.
    unbindEvents();
    Scene::onDestroy();
}

}  // namespace pb
