/*
 * Builds a small message window whose OK button hides it, and uses that window to hold back a
 * follow-up step when a save has failed. The caller's callbacks go to the base window, which runs
 * them.
 */
#include "menus/MessageWindow.h"

#include "hud/SmallButton.h"
#include "hud/WoodText.h"
#include "platform/KeyValueStore.h"
#include "tessomar/Lang.h"

namespace pb {

std::shared_ptr<MessageWindow> MessageWindow::create(const Options& o) {
    auto self = make<MessageWindow>();
    self->panel = WindowPanel::Small;
    self->fadeOpacity = 0.2;
    // The panel kind and the fade are set before this call so that they are in place when the base
    // window is set up.
    self->super({.onWindowIn = o.onWindowIn,
                 .onWindowOut = o.onWindowOut,
                 .onHide = o.onHide,
                 .autoDestroy = o.autoDestroy,
                 .onFaderTouch = o.onFaderTouch});
    self->text_ = self->own(WoodText::create({.style = "light",
                                              .text = o.text,
                                              .group = self->group.get(),
                                              .position = tessomar::vec2(77, 23),
                                              .size = 12,
                                              .anchor = "tc",
                                              .align = platform::TextAlign::Center,
                                              .width = 140}));
    self->ok_ = self->own(SmallButton::create(
        {.position = {75, 133},
         .group = self->group.get(),
         .spriteSet = "button",
         .animation = "ok",
         .shake = true,
         .once = true,
         .actionPerformed = self->callback<MessageWindow>([](MessageWindow& w) { w.hide(); })}));
    return self;
}

// `then` may be empty. It runs either here or as the message's `onHide`, so the caller must not
// count on it having run when this returns.
void afterChosenSave(const platform::KeyValueBox& box, std::function<void()> then) {
    if (!box.failing()) {
        if (then) then();
        return;
    }
    // The window is not kept here, hence `autoDestroy`.
    MessageWindow::create({.text = tessomar::translate("saveFailedMessage"),
                           .onHide = std::move(then),
                           .autoDestroy = true});
}

}  // namespace pb
