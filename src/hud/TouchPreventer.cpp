/*
 * Lays a transparent rectangle over the whole screen and lets a bus event decide whether it
 * swallows touches. The shield stays in the display tree while idle; only the flag its touch
 * listener returns changes, and false lets a touch pass on to what lies below. Blocking takes
 * effect at once, while release runs through a frame countdown.
 */
#include "hud/TouchPreventer.h"

#include "App.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<TouchPreventer> TouchPreventer::create() {
    auto self = make<TouchPreventer>();
    // Transparent but hit-testable over the whole screen, above every layer.
    const auto& viewport = tessomar::ctx().platform.stage().viewport;
    self->shield_ =
        platform::RectShape::create(viewport.actualContentWidth(), viewport.actualContentHeight());
    self->shield_->anchorX = self->shield_->anchorY = 0;
    self->shield_->x = viewport.screenOriginX();
    self->shield_->y = viewport.screenOriginY();
    self->shield_->fill.colour = {0, 0, 0, 0};
    self->shield_->isHitTestable = true;
    self->shield_->name = "touchPreventer";
    self->shield_->addEventListener(
        "touch", self->callback<TouchPreventer>(
                     [](TouchPreventer& t, platform::DisplayEvent&) { return t.prevent_; }));
    if (auto* layer = hasApp() ? app().groups.get(Layer::SecurityTouch) : nullptr)
        layer->insert(self->shield_);
    self->own(tessomar::ctx().bus.on<PreventTouch>(self->callback<TouchPreventer>(
        [](TouchPreventer& t, const PreventTouch& e) { t.onPreventTouch(e.status); })));
    self->own(self->shield_);
    return self;
}

void TouchPreventer::onPreventTouch(bool status) {
    auto& fw = tessomar::ctx();
    if (status) {
        fw.utils.print("[TouchPreventer] Prevent touch");
        prevent_ = true;
        delay_ = 0;
        // Cancels a release still counting down, or its last frame would lift this new block.
        frame_.reset();
        return;
    }
    // A repeated release restarts the count on the one subscription. The frames take it from 3 to
    // 2, to 1, then to 0, where touch returns.
    delay_ = 3;
    if (!frame_.active())
        frame_ = everyFrame<TouchPreventer>(
            [](TouchPreventer& t, const tessomar::EnterFrame&) { t.onFrame(); });
}

void TouchPreventer::onFrame() {
    if (--delay_ > 0) return;
    delay_ = 0;
    frame_.reset();
    prevent_ = false;
    tessomar::ctx().utils.print("[TouchPreventer] Restore touch");
}

void TouchPreventer::onDestroy() {
    frame_.reset();
    Object::onDestroy();
}

}  // namespace pb
