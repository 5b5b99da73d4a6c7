// The title's menu: Play and the four small buttons, then the modes (Arcade,
// Challenges, Speedrun) with the window that tells what unlocks a locked one,
// the quit and developer buttons, and the leaderboards' sign-in.
#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "game/FuzzletGameNetwork.h"
#include "hud/Button.h"
#include "hud/SmallButton.h"
#include "hud/UiEvents.h"
#include "hud/Window.h"
#include "hud/WoodText.h"
#include "menus/MessageWindow.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/Title.h"
#include "scenes/TitlePlaces.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tutorials/UnlockTutorial.h"

namespace pb {

using namespace title;
using tessomar::vec2;

namespace {

void say(const char* line) {
    tessomar::ctx().utils.print(line);
}

}  // namespace

// Opens the menu on the first touch and ignores later ones, so the buttons are built once for this
// title.
void Title::touchScreenTouched() {
    if (menuDisplayed_) return;
    // Must be set before createMenu, because addDebugButtons refuses to add its button while this
    // is false.
    menuDisplayed_ = true;
    if (playIntro_) tessomar::Sound::create("button_tap");
    sign_->hide();
    signText_->hide();
    createMenu();
}

// Places the button group for the device, fills it, then shows the first set of buttons. On phones
// the panel picture goes to the back of the same group, so it moves together with the buttons
// lying on it.
void Title::createMenu() {
    buttonsGroup_->isVisible = true;
    if (phone_) {
        phonePanel_ = own(tessomar::Sprite::create(
            {.spriteSet = "background",
             .animation = "phone",
             .display = {.group = buttonsGroup_.get(), .toBack = true, .anchor = "tl"}}));
        phonePanel_->getDisplayObject().name = Window::kPanelName;
        // The group starts at the right, from where the showPhoneMenu action slides it in; tablets
        // get their final place at once.
        buttonsGroup_->x = 320;
        buttonsGroup_->y = 0;
        // Static, so the timeline is built once and reused by later titles. The logo starts moving
        // at 0.3, while the panel is still sliding, and both end at 0.5.
        static const auto phoneTimeline = tessomar::makeTimeline({
            {.action = "showPhoneMenu", .from = 0, .to = 0.5},
            {.action = "moveLogoAside", .from = 0.3, .to = 0.5},
        });
        // The player gets a weak pointer to the title: the title owns the player, and a strong
        // pointer back would keep both alive.
        phoneTimeline_ = own(tessomar::TimelinePlayer::create(
            {.timeline = phoneTimeline,
             .target = std::weak_ptr<tessomar::Actionable>(sharedSelf<Title>())}));
        phoneTimeline_->play();
    } else {
        buttonsGroup_->x = 160;
        buttonsGroup_->y = kTabletMenuY;
    }
    createButtons();
    secondButtonsGroup_->isVisible = false;
    firstButtonsGroup_->isVisible = true;
    // Comes last because the debug button joins a menu that is already built.
    if (app().config.debug.showDebugMenu) addDebugButtons();
}

// Builds both sets of buttons at once; going from one set to the other later only changes which
// group is visible.
void Title::createButtons() {
    const auto& game = app();
    play_ = own(Button::create({.group = firstButtonsGroup_.get(),
                                .position = phone_ ? vec2(80, 62) : vec2(0, 0),
                                .text = tessomar::translate("play"),
                                .forceSmall = phone_,
                                .actionPerformed = callback<Title>([](Title& t, Button&) {
                                    say("[Title] Play!");
                                    t.showSecondButtons();
                                })}));
    createModeButtons();

    // The four small buttons under Play: one row on tablets, two on phones.
    const double cx = phone_ ? 80 : 0;
    // Turns an index from 0 to 3 into a place. On tablets x runs -60, -20, 20, 60 at y 38. On
    // phones the remainder picks the column and the quotient the row: index 3 gives x 80 - 26 + 52
    // = 106 and y 110 + 52 = 162.
    const auto smallAt = [&](int index) {
        if (!phone_) return vec2(-60 + 40 * index, 38);
        // Badges and leaderboards above rate and options.
        // A little smaller than elsewhere, so the lower row stays inside the panel's frame.
        return vec2(cx - 26 + 52 * (index % 2), 110 + 52 * (index / 2));
    };
    const double smallScale = phone_ ? kPhoneSmallButtonScale : 1.0;
    // The index is the place in the layout, not the slot in smallButtons_; keepSmallButton takes
    // the slot separately.
    const auto small = [&](int index, const std::string& animation, std::function<void()> action,
                           bool hasNew = false) {
        return SmallButton::create({.position = smallAt(index),
                                    .group = firstButtonsGroup_.get(),
                                    .animation = animation,
                                    .scale = smallScale,
                                    .hasNew = hasNew,
                                    .actionPerformed = std::move(action)});
    };
    // On Android the icon follows the sign-in state. The leaderboards method makes the same test
    // on a tap, so the two conditions must change together for the icon to match what the tap
    // does.
    std::string boardsIcon = "leaderboards";
    if (game.config.game.isAndroid)
        boardsIcon = progress_.isLogged ? "leaderboards_android" : "gplus";
    auto badges = small(
        0, "badges",
        [] {
            say("[Title] View badges");
            SceneSwitcher::gotoScene(BadgesOptions{.target = SceneId::Title});
        },
        progress_.hasNewBadges);
    keepSmallButton(TitleSmallButton::Leaderboards,
                    small(1, boardsIcon, callback<Title>([](Title& t) { t.leaderboards(); })));
    keepSmallButton(TitleSmallButton::Badges, std::move(badges));
    keepSmallButton(TitleSmallButton::Rate, small(2, "rate", [] {
                        // The store's own popup; nothing is stored or reported.
                        say("[Title] Rate game");
                        app().gameNetwork().rateGame();
                    }));
    keepSmallButton(TitleSmallButton::Options, small(3, "options", [] {
                        say("[Title] Show options");
                        SceneSwitcher::gotoScene(OptionsSceneOptions{});
                    }));

    const double tabletScale = game.config.hud.buttons.tabletScale;
    // Belongs to the outer group, so switching between the two sets leaves it alone. On tablets
    // kTabletMenuY is subtracted to cancel the group's own offset: 20 - 120 + 120 puts it at y 20.
    keepSmallButton(TitleSmallButton::Close,
                    SmallButton::create({.position = phone_ ? vec2(kPhonePanelVisible - 18, 18)
                                                            : vec2(140, 20 - kTabletMenuY),
                                         .group = buttonsGroup_.get(),
                                         .animation = "close",
                                         .scale = phone_ ? 1.0 : tabletScale,
                                         .actionPerformed = callback(&Title::onQuitTap)}));
    // Belongs to the second group, so it comes and goes with the mode buttons it leads back from.
    keepSmallButton(
        TitleSmallButton::Back,
        SmallButton::create({.position = phone_ ? vec2(18, 18) : vec2(-140, 20 - kTabletMenuY),
                             .group = secondButtonsGroup_.get(),
                             .animation = "back",
                             .actionPerformed = callback<Title>([](Title& t) {
                                 say("[Title] Back");
                                 t.showFirstButtons();
                             })}));
}

// Arcade is always open; speedrun and challenges open with the runs that win them.
void Title::createModeButtons() {
    // One row for each mode. Member pointers let a single loop fill a different button field and
    // read different progress flags; a new mode needs a row here and its fields in Title and
    // TitleProgress.
    struct Mode {
        std::shared_ptr<Button> Title::*button;
        const char* text;
        double tabletY, phoneY;
        bool TitleProgress::*unlocked;  // none: always open
        bool TitleProgress::*isNew;
        const char* requirement;  // the run that unlocks it
        const char* line;
        SceneOptions scene;
    };
    const Mode modes[] = {
        {&Title::arcade_, "arcade", -12, 58, nullptr, &TitleProgress::arcadeNew, "",
         "[Title] Play Arcade", ArcadeOptions{}},
        {&Title::speedrun_, "speedrun", 46, 134, &TitleProgress::speedrunUnlocked,
         &TitleProgress::speedrunNew, "hard", "[Title] Play Speedrun", SpeedrunOptions{}},
        {&Title::challenges_, "challenges", 17, 96, &TitleProgress::challengesUnlocked,
         &TitleProgress::challengesNew, "easy", "[Title] Play Challenges", ChallengesOptions{}},
    };
    for (const auto& mode : modes) {
        // Decides only how the button looks. The tap handler tests the flag again, with a null
        // pointer meaning open in both places.
        const bool open = !mode.unlocked || progress_.*mode.unlocked;
        // A locked mode carries no new marker even if its flag is set: with nothing played,
        // speedrunNew is true but speedrunUnlocked is false, so the button shows as locked and not
        // as new. The handler captures the row by copy, since the modes array is gone by the time
        // of a tap.
        this->*mode.button =
            own(Button::create({.group = secondButtonsGroup_.get(),
                                .position = phone_ ? vec2(80, mode.phoneY) : vec2(0, mode.tabletY),
                                .text = tessomar::translate(mode.text),
                                .forceSmall = phone_,
                                .locked = !open,
                                .isNew = open && progress_.*mode.isNew,
                                .actionPerformed = callback<Title>([mode](Title& t, Button&) {
                                    if (mode.unlocked && !(t.progress_.*mode.unlocked)) {
                                        // The row's text serves twice, as the button's label and
                                        // as the name of the locked mode in the window.
                                        t.openUnlockWindow(mode.requirement, mode.text);
                                        return;
                                    }
                                    say(mode.line);
                                    SceneSwitcher::gotoScene(SceneRequest{mode.scene, {}});
                                })}));
    }
}

// Hands the button to the title's ownership and records it in the slot for its kind, from where
// smallButton finds it.
void Title::keepSmallButton(TitleSmallButton which, std::shared_ptr<SmallButton> button) {
    smallButtons_[static_cast<std::size_t>(which)] = own(std::move(button));
}

// Can be called repeatedly: once the debug slot is filled, further calls return without adding a
// second button.
void Title::addDebugButtons() {
    // Added with the menu; entering the code before the menu opens waits for it.
    if (smallButton(TitleSmallButton::Debug) || !menuDisplayed_) return;
    say("[Title] Debug menu displayed");
    keepSmallButton(
        TitleSmallButton::Debug,
        SmallButton::create({.position = phone_ ? vec2(kPhonePanelVisible - 18, 180)
                                                : vec2(140, 180 - kTabletMenuY),
                             .group = buttonsGroup_.get(),
                             .animation = "debug",
                             .scale = phone_ ? 1.0 : app().config.hud.buttons.tabletScale,
                             .actionPerformed = [] {
                                 say("[Title] Open Debug Menu");
                                 SceneSwitcher::gotoScene(DebugMenuOptions{});
                             }}));
}

// The groups get their starting visibility in createMenu, so menuDisplayed_ is tested first and
// the answer is false until then.
bool Title::firstButtonsShown() const {
    return menuDisplayed_ && firstButtonsGroup_->isVisible;
}
bool Title::secondButtonsShown() const {
    return menuDisplayed_ && secondButtonsGroup_->isVisible;
}

// Returns null for a button that has not been made, which addDebugButtons relies on. The title
// keeps ownership, so callers must not hold the pointer longer than the title.
SmallButton* Title::smallButton(TitleSmallButton which) const {
    return smallButtons_[static_cast<std::size_t>(which)].get();
}

// The mirror of showSecondButtons: each sets both flags, so exactly one set is visible afterwards.
// EnableButtons goes out after the swap, as it does when the unlock window leaves.
void Title::showFirstButtons() {
    firstButtonsGroup_->isVisible = true;
    secondButtonsGroup_->isVisible = false;
    tessomar::ctx().bus.send(EnableButtons{});
}

void Title::showSecondButtons() {
    firstButtonsGroup_->isVisible = false;
    secondButtonsGroup_->isVisible = true;
    tessomar::ctx().bus.send(EnableButtons{});
}

// Both arguments are translation keys, not finished text: a tap on a locked speedrun passes "hard"
// and "speedrun". The title is arcade in either case, because an arcade run does the unlocking.
void Title::openUnlockWindow(const std::string& requirement, const std::string& locked) {
    // One window at a time; a tap while it is still there changes nothing.
    if (unlockWindow_) return;
    own(unlockWindow_, UnlockTutorial::create({.title = tessomar::translate("arcade"),
                                               .requirement = tessomar::translate(requirement),
                                               .locked = tessomar::translate(locked),
                                               .onWindowOut = callback<Title>([](Title& t) {
                                                   // Emptying the holder is what lets the next tap open
                                                   // a window again; left filled, the guard above would
                                                   // refuse it.
                                                   t.unlockWindow_.clear();
                                                   tessomar::ctx().bus.send(EnableButtons{});
                                               })}));
}

// On Android without a sign-in, this tap only starts the login. Success reopens the title without
// showing the boards, so seeing them takes another tap.
void Title::leaderboards() {
    if (app().config.game.isAndroid && !progress_.isLogged) {
        say("[Title] G+ login");
        // The answer may come after the player has left the title.
        app().gameNetwork().login(
            {.autoSync = true,
             .onLoggedIn = callback<Title>([](Title& t, const FuzzletGameNetwork::LoginResult& r) {
                 t.signedIn(r.logged, r.errorMessage);
             })});
        return;
    }
    say("[Title] Show Leaderboards");
    app().gameNetwork().showLeaderboards();
}

// Receives the login's answer: success reopens the title, failure shows a message and leaves the
// menu as it is.
void Title::signedIn(bool logged, const std::string& error) {
    // A late answer is dropped here; otherwise a success would pull the player back to the title
    // from another scene.
    if (unbound_) return;
    if (logged) {
        // The leaderboards icon is chosen only while the buttons are built, so a fresh title is
        // opened to show the new state.
        SceneSwitcher::gotoScene(TitleOptions{});
        return;
    }
    // A second failure while the message is up is dropped, and the first text stays.
    if (messageWindow_) return;
    std::string text = tessomar::translate("cannotConnectGPlus") + "\n";
    // The service's own message goes untranslated on the line below the translated one; an empty
    // one adds nothing.
    if (!error.empty()) text += error;
    own(messageWindow_,
        MessageWindow::create({.text = text, .onWindowOut = callback<Title>([](Title& t) {
                                                 t.messageWindow_.clear();
                                             })}));
}

}  // namespace pb
