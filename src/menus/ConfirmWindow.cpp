/*
 * Puts a question on a modal window and routes its two buttons to confirm() or close(), each of
 * which runs one callback and then destroys the object. keepAlive_ points back at the object
 * itself, so the creator may drop the returned pointer; onDestroy() has to break that cycle.
 */
#include "menus/ConfirmWindow.h"

#include "menus/ModalWindow.h"
#include "tessomar/Context.h"
#include "tessomar/Lang.h"

namespace pb {

std::shared_ptr<ConfirmWindow> ConfirmWindow::create(const Options& o) {
    auto self = make<ConfirmWindow>();
    auto& fw = tessomar::ctx();
    fw.utils.print("[Confirm] Yes or no?");
    self->options_ = o;
    self->keepAlive_ = self;
    // No dark overlay: its transparent one still catches every touch.
    self->modal_ = self->own(ModalWindow::create({.title = o.title, .titleSize = o.titleSize}));
    // Both buttons share one group, so a click on either disables the other.
    const auto group = fw.utils.getUuid();
    self->modal_->setButtons({
        {.button = {.text = tessomar::translate("yes"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed = self->callback<ConfirmWindow>(
                        [](ConfirmWindow& c, Button&) { c.confirm(); })}},
        {.button = {.text = tessomar::translate("no"),
                    .groupId = group,
                    .disableOtherButtonsOnClick = group,
                    .actionPerformed = self->callback<ConfirmWindow>(
                        [](ConfirmWindow& c, Button&) { c.close(); })},
         .backAction = true},
    });
    return self;
}

void ConfirmWindow::confirm() {
    tessomar::ctx().utils.print("[Confirm] <Yes>");
    // Called through a copy: a callback that destroys this window clears options_, and with it the
    // function being run. The alive() test then avoids a second destroy.
    auto callback = options_.onConfirm;
    if (callback) callback();
    if (alive()) destroy();
}

void ConfirmWindow::close() {
    if (destroyed()) return;
    tessomar::ctx().utils.print("[Confirm] <No>");
    auto callback = options_.onClose;
    if (callback) callback();
    if (alive()) destroy();
}

void ConfirmWindow::onDestroy() {
    options_ = {};
    keepAlive_.reset();
    Object::onDestroy();
}

}  // namespace pb
