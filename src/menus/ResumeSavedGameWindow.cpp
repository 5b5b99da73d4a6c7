/*
 * Asks what to do with a saved arcade run, on a modal window with three buttons. Resuming and
 * quitting change the scene directly, while erasing goes through `erase`, which opens a
 * confirmation and, once confirmed, clears the save and calls `close`. All three buttons share one
 * group id, so a press on one switches the others off; `group_` keeps that id so they can be
 * switched on again when the confirmation closes.
 */
#include "menus/ResumeSavedGameWindow.h"

#include "App.h"
#include "config/SaveData.h"
#include "hud/UiEvents.h"
#include "menus/ConfirmWindow.h"
#include "menus/MessageWindow.h"
#include "menus/ModalWindow.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"

namespace pb {

std::shared_ptr<ResumeSavedGameWindow> ResumeSavedGameWindow::create(const Options& options) {
    auto self = make<ResumeSavedGameWindow>();
    auto& fw = tessomar::ctx();
    self->options_ = options;
    fw.utils.print("[SavedGame] Resume?");
    self->modal_ = self->own(ModalWindow::create(
        {.overlay = true, .title = tessomar::translate("savedGame"), .titleSize = 14}));
    const auto group = self->group_ = fw.utils.getUuid();
    self->modal_->setButtons({
        {.button = {.text = tessomar::translate("resumeSavedGame"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed =
                        [](Button&) {
                            // Needs nothing from the window, so it captures nothing, as with the
                            // quit button below.
                            tessomar::ctx().utils.print("[SavedGame] <Resume>");
                            SceneSwitcher::gotoScene(
                                GameOptions{.mode = GameModeId::Arcade, .restoreSave = true});
                        }}},
        {.button = {.text = tessomar::translate("eraseSavedGame"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed = self->callback<ResumeSavedGameWindow>(
                        [](ResumeSavedGameWindow& window, Button&) { window.erase(); })}},
        {.button = {.text = tessomar::translate("quitSavedGame"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed =
                        [](Button&) {
                            SceneSwitcher::gotoScene(TitleOptions{.showSecondButtons = true});
                        }},
         .backAction = true},
    });
    return self;
}

void ResumeSavedGameWindow::erase() {
    // The erase goes on whether or not the window is still there; closing it does not.
    confirm_ = ConfirmWindow::create(
        {.title = tessomar::translate("eraseSavedGame"),
         .titleSize = 14,
         .onConfirm =
             [close = callback(&ResumeSavedGameWindow::close)] {
                 // The order counts: the erase must be in the box before `save`, and
                 // `afterChosenSave` asks for the outcome after it. If saving failed, `close`
                 // waits until the player has hidden the message.
                 auto& box = app().data();
                 SaveData(box).eraseSavedGame();
                 box.save();
                 afterChosenSave(box, close);
             },
         .onClose = callback<ResumeSavedGameWindow>([](ResumeSavedGameWindow& self) {
             // The press on the erase button switched the whole group off; without this event the
             // player would come back to dead buttons.
             tessomar::ctx().bus.send(EnableButtons{self.group_});
         })});
}

void ResumeSavedGameWindow::close() {
    // A copy, because the callback may destroy the window, and `onDestroy` empties `options_`
    // while the function would still be running.
    auto callback = options_.onClose;
    if (callback) callback();
    // Checked after the callback, which may already have destroyed the window.
    if (alive()) destroy();
}

void ResumeSavedGameWindow::onDestroy() {
    options_ = {};
    Object::onDestroy();
}

}  // namespace pb
