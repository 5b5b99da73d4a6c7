#include "hud/TouchPreventer.h"

#include "hud/UiEvents.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<TouchPreventer> TouchPreventer::create() {
    auto self = std::make_shared<TouchPreventer>();
    TouchPreventer* raw = self.get();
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
    preventTouch_.reset();
    frame_.reset();
    Object::onDestroy();
}

}  // namespace pb
