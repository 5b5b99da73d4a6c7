#include "hud/TouchPreventer.h"

#include "App.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<TouchPreventer> TouchPreventer::create() {
    auto self = std::make_shared<TouchPreventer>();
    TouchPreventer* raw = self.get();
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
    self->shield_->addEventListener("touch",
                                    [raw](platform::DisplayEvent&) { return raw->prevent_; });
    if (auto* layer = hasApp() ? app().groups.get("securityTouch") : nullptr)
        layer->insert(self->shield_);
    self->preventTouch_ = tessomar::ctx().bus.on<PreventTouch>(
        [raw](const PreventTouch& e) { raw->onPreventTouch(e.status); });
    return self;
}

void TouchPreventer::onPreventTouch(bool status) {
    auto& fw = tessomar::ctx();
    if (status) {
        fw.utils.print("[TouchPreventer] Prevent touch");
        prevent_ = true;
        delay_ = 0;
        frame_.reset();
        return;
    }
    delay_ = 3;
    if (!frame_.active())
        frame_ =
            fw.bus.on<tessomar::EnterFrame>([this](const tessomar::EnterFrame&) { onFrame(); });
}

void TouchPreventer::onFrame() {
    if (--delay_ > 0) return;
    delay_ = 0;
    frame_.reset();
    prevent_ = false;
    tessomar::ctx().utils.print("[TouchPreventer] Restore touch");
}

void TouchPreventer::onDestroy() {
    shield_->removeSelf();
    preventTouch_.reset();
    frame_.reset();
    Object::onDestroy();
}

}  // namespace pb
