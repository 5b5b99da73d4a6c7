/*
 * Builds a button as a group holding a rectangle and a label, with the rectangle listening for
 * touches. Creation merges the shared defaults and the options into look_, and setSelected reads
 * its colours from there whenever the state changes. The listener refers to the button weakly and
 * runs the stored action when a touch ends.
 */
#include "tessomar/dev/MenuButton.h"

#include "tessomar/Context.h"

namespace tessomar {

namespace {
MenuButton::Defaults gDefaults;
}

void MenuButton::setDefaults(const Defaults& defaults) {
    gDefaults = defaults;
}

const MenuButton::Defaults& MenuButton::defaults() {
    return gDefaults;
}

std::shared_ptr<MenuButton> MenuButton::create(const Options& o) {
    auto self = make<MenuButton>();
    // Works on a copy, so a later setDefaults leaves existing buttons as they are. With untouched
    // defaults and only a width of 80 given, the button becomes 80 by 15.
    Defaults d = gDefaults;
    d.width = o.width.value_or(d.width);
    d.height = o.height.value_or(d.height);
    d.selected = o.selected.value_or(d.selected);
    d.strokeWidth = o.strokeWidth.value_or(d.strokeWidth);
    d.cornerRadius = o.cornerRadius.value_or(d.cornerRadius);
    d.fontSize = o.fontSize.value_or(d.fontSize);
    d.color = o.color.value_or(d.color);
    d.strokeColor = o.strokeColor.value_or(d.strokeColor);
    d.textColor = o.textColor.value_or(d.textColor);
    d.selectedColor = o.selectedColor.value_or(d.selectedColor);
    d.selectedStrokeColor = o.selectedStrokeColor.value_or(d.selectedStrokeColor);
    d.selectedTextColor = o.selectedTextColor.value_or(d.selectedTextColor);
    self->look_ = d;
    self->width = d.width;
    self->height = d.height;
    self->action_ = o.actionPerformed;

    self->group_ = platform::Group::create();
    (o.group ? *o.group : ctx().platform.stage()).insert(self->group_);
    self->group_->x = o.x;
    self->group_->y = o.y;
    self->background_ =
        Rectangle::create({.width = d.width,
                           .height = d.height,
                           .strokeWidth = d.strokeWidth,
                           .cornerRadius = d.cornerRadius,
                           .display = {.group = self->group_.get(), .anchor = "tl"}});
    self->text_ = Text::create(
        {.text = o.text,
         .size = d.fontSize,
         .display = {
             .group = self->group_.get(), .anchor = "c", .position = {d.width / 2, d.height / 2}}});
    // Needs both parts to exist, and gives them their first colours, since neither was passed one
    // above.
    self->setSelected(d.selected);
    // The button owns the rectangle that this listener is attached to, so a strong capture could
    // keep the two alive through each other.
    std::weak_ptr<MenuButton> weak = self;
    self->touch_ = self->background_->addEventListener("touch", [weak](DisplayEvent& e) {
        auto button = weak.lock();
        // Locking proves only that someone still holds the button, as a window's list may; alive()
        // also rules out one that has been destroyed.
        if (button && button->alive() && e.phase == platform::TouchPhase::Ended &&
            button->action_) {
            // A copy: an action that closes its window destroys the button, and
            // with it the stored action, while it still runs.
            const auto action = button->action_;
            action(*button);
        }
        return true;  // nothing below a button hears the touch
    });
    return self;
}

void MenuButton::moveTo(const vec2& p) {
    group_->x = p.x;
    group_->y = p.y;
}

// Changes the state and the colours only; the action is not called.
void MenuButton::setSelected(bool flag) {
    selected = flag;
    background_->setColor(flag ? look_.selectedColor : look_.color);
    background_->setStrokeColor(flag ? look_.selectedStrokeColor : look_.strokeColor);
    text_->setColor(flag ? look_.selectedTextColor : look_.textColor);
}

void MenuButton::onDestroy() {
    // Uses background_, so it has to run before the rectangle is destroyed.
    background_->removeEventListener("touch", touch_);
    text_->destroy();
    background_->destroy();
    group_->removeSelf();
    // Frees whatever the action captured, even if others go on holding the button.
    action_ = nullptr;
    Object::onDestroy();
}

}  // namespace tessomar
