/*
 * Runs the pause menu as two pages on a single modal window: the main page with resume and quit,
 * and a confirmation page. `showPage` swaps title and buttons for both of them, and each button
 * carries a function that receives the menu and either changes the page, opens another scene or
 * asks for the end of the pause. `mode_` is fixed at creation and decides where quitting leads;
 * `quitPage_` tells which page is up.
 */
#include "menus/PauseMenu.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Hud.h"
#include "hud/SmallButton.h"
#include "menus/ModalWindow.h"
#include "scenes/SceneSwitcher.h"
#include "sfx/Narrator.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Lang.h"
#include "tessomar/Logger.h"

namespace pb {

std::shared_ptr<PauseMenu> PauseMenu::create(const Options& options) {
    auto self = make<PauseMenu>();
    auto& fw = tessomar::ctx();
    self->mode_ = options.mode;
    fw.utils.print("[Pause] Open pause menu");
    Narrator::say("pause");
    self->modal_ = self->own(ModalWindow::create({.overlay = true}));
    self->mainPage();
    // Without this debug setting `mail_` stays null, and so does the result of `mailButton`. The
    // button sits in the panel's group beside the page buttons, so changing pages leaves it alone.
    if (app().config.debug.showMailButton) {
        const bool phone = app().config.hud.screen.isPhone;
        self->mail_ = self->own(SmallButton::create(
            {.position = phone ? tessomar::vec2{90, 180} : tessomar::vec2{75, 135},
             .group = &self->modal_->group(),
             .spriteSet = "button",
             .animation = "mail",
             .actionPerformed = [] {
                 // The logger is optional; without one the press does nothing.
                 if (auto& logger = tessomar::ctx().logger) logger->sendEmail();
             }}));
    }
    return self;
}

SceneRequest PauseMenu::menuOf(GameModeId mode) {
    switch (mode) {
        case GameModeId::Arcade:
            return {ArcadeOptions{}};
        case GameModeId::Speedrun:
            return {SpeedrunOptions{}};
        case GameModeId::Challenges:
            return {ChallengesOptions{}};
        default:
            // Modes without a menu screen listed above lead to the title.
            return {TitleOptions{.showSecondButtons = true}};
    }
}

void PauseMenu::showPage(const std::string& title, std::vector<PageButton> buttons) {
    auto& fw = tessomar::ctx();
    // Each page takes a fresh group: the first press switches the whole page off.
    const auto group = fw.utils.getUuid();
    std::vector<ModalWindow::ButtonEntry> entries;
    // The list is taken by value so that each action can be moved into its callback.
    for (auto& b : buttons)
        entries.push_back(
            {.button = {.text = tessomar::translate(b.textKey),
                        .groupId = group,
                        .disableOtherButtonsOnClick = group,
                        .actionPerformed = callback<PauseMenu>(
                            [log = b.log, action = std::move(b.action)](PauseMenu& self, Button&) {
                                tessomar::ctx().utils.print(log);
                                // Keep this last: an action that changes the page makes
                                // `setButtons` destroy the very button that is running this
                                // callback.
                                action(self);
                            })},
             .backAction = b.backAction});
    modal_->setTitle(tessomar::translate(title));
    modal_->setButtons(entries);
}

void PauseMenu::mainPage() {
    tessomar::ctx().utils.print("[Pause] Main");
    quitPage_ = false;
    showPage("pause",
             {{"resume", "[Pause] Main: <Resume>", [](PauseMenu& m) { m.unpause(); }, true},
              {"quit", "[Pause] Main: <Quit>",
               [](PauseMenu& m) {
                   Narrator::say("quit");
                   m.quitPage();
               },
               false}});
}

void PauseMenu::quitPage() {
    tessomar::ctx().utils.print("[Pause] Quit?");
    quitPage_ = true;
    // Here "no" is the marked button: the back key returns to the main page and can never quit the
    // level.
    showPage("quitConfirmation",
             {{"yes", "[Pause] Quit: <Yes>",
               [](PauseMenu& m) { SceneSwitcher::gotoScene(menuOf(m.mode_)); }, false},
              {"no", "[Pause] Quit: <No>", [](PauseMenu& m) { m.mainPage(); }, true}});
}

void PauseMenu::unpause() {
    // Only sends the request; the page and the menu's state stay as they are.
    tessomar::ctx().bus.send(tessomar::RequirePause{.status = false, .system = false});
}

}  // namespace pb
