#include "menus/PauseMenu.h"

#include "App.h"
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
    self->modal_ = ModalWindow::create({.overlay = true});
    self->mainPage();
    if (app().config.debug.showMailButton) {
        const bool phone = app().config.hud.screen.isPhone;
        self->mail_ = SmallButton::create(
            {.position = phone ? tessomar::vec2{90, 180} : tessomar::vec2{75, 135},
             .group = &self->modal_->group(),
             .spriteSet = "button",
             .animation = "mail",
             .actionPerformed = [] {
                 if (auto& logger = tessomar::ctx().logger) logger->sendEmail();
             }});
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
            return {TitleOptions{.showSecondButtons = true}};
    }
}

void PauseMenu::mainPage() {
    auto& fw = tessomar::ctx();
    fw.utils.print("[Pause] Main");
    quitPage_ = false;
    const auto group = fw.utils.getUuid();
    auto weak = weakSelf<PauseMenu>();
    modal_->setTitle(tessomar::translate("pause"));
    modal_->setButtons({
        {.button = {.text = tessomar::translate("resume"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed =
                        [weak](Button&) {
                            auto self = weak.lock();
                            if (!self || !self->alive()) return;
                            tessomar::ctx().utils.print("[Pause] Main: <Resume>");
                            self->unpause();
                        }},
         .backAction = true},
        {.button = {.text = tessomar::translate("quit"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed =
                        [weak](Button&) {
                            auto self = weak.lock();
                            if (!self || !self->alive()) return;
                            tessomar::ctx().utils.print("[Pause] Main: <Quit>");
                            Narrator::say("quit");
                            self->quitPage();
                        }}},
    });
}

void PauseMenu::quitPage() {
    auto& fw = tessomar::ctx();
    fw.utils.print("[Pause] Quit?");
    quitPage_ = true;
    const auto group = fw.utils.getUuid();
    auto weak = weakSelf<PauseMenu>();
    modal_->setTitle(tessomar::translate("quitConfirmation"));
    modal_->setButtons({
        {.button = {.text = tessomar::translate("yes"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed =
                        [weak](Button&) {
                            auto self = weak.lock();
                            if (!self || !self->alive()) return;
                            tessomar::ctx().utils.print("[Pause] Quit: <Yes>");
                            SceneSwitcher::gotoScene(menuOf(self->mode_));
                        }}},
        {.button = {.text = tessomar::translate("no"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed =
                        [weak](Button&) {
                            auto self = weak.lock();
                            if (!self || !self->alive()) return;
                            tessomar::ctx().utils.print("[Pause] Quit: <No>");
                            self->mainPage();
                        }},
         .backAction = true},
    });
}

void PauseMenu::unpause() {
    tessomar::ctx().bus.send(tessomar::RequirePause{.status = false, .system = false});
}

void PauseMenu::onDestroy() {
    if (mail_ && mail_->alive()) mail_->destroy();
    mail_.reset();
    if (modal_ && modal_->alive()) modal_->destroy();
    modal_.reset();
    Object::onDestroy();
}

}  // namespace pb
