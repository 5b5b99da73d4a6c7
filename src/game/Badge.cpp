/*
 * Builds a badge from stacked sprites and runs its drag and drop. The slot's touch listener feeds
 * touch(): the start of a touch selects the badge and prepares a hidden copy, movement reveals
 * that copy, and the end removes it and reports the drop point. equip() and unequip() switch
 * dragging on and off together with the visible image.
 */
#include "game/Badge.h"

#include "App.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

namespace {
const tessomar::vec2 kNewOffset{15, -12};
constexpr double kShadowOpacity = 0.7;
}  // namespace

std::shared_ptr<Badge> Badge::create(const Options& o) {
    auto self = make<Badge>();
    self->id = o.id;
    self->unlocked = o.unlocked;
    self->equipped = o.equipped;
    self->isNew = o.isNew;
    self->equippedSlot = o.equippedSlot;
    self->draggable = o.draggable;
    self->position = o.position;
    self->onBadgeSelect_ = o.onBadgeSelect;
    self->onBadgeDrop_ = o.onBadgeDrop;
    // A locked badge gets the "locked" picture in place of its own, for the shadow and the image
    // alike.
    const std::string look = o.unlocked ? o.id : "locked";
    self->slot_ = self->own(
        tessomar::Sprite::create({.spriteSet = "badge",
                                  .animation = "slot",
                                  .display = {.group = o.group, .position = o.position}}));
    self->shadow_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "badge",
         .animation = look,
         .display = {.group = o.group, .position = o.position, .opacity = kShadowOpacity}}));
    // A badge that starts out not draggable shows only its shadow, until unequip() shows the
    // image.
    self->image_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "badge",
         .animation = look,
         .display = {.group = o.group, .position = o.position, .visible = o.draggable}}));
    if (o.isNew)
        self->own(self->newIcon_,
                  tessomar::Sprite::create(
                      {.spriteSet = "icon",
                       .animation = "new",
                       .display = {.group = o.group, .position = o.position + kNewOffset}}));
    // The slot lies under the badge: its listener gets the touches on the badge too.
    self->slot_->addEventListener(
        "touch",
        self->callback<Badge>([](Badge& b, tessomar::DisplayEvent& e) { return b.touch(e); }));
    return self;
}

void Badge::select() {
    slot_->play("slot_selected");
}

void Badge::unselect() {
    slot_->play("slot");
}

void Badge::equip() {
    equipped = true;
    draggable = false;
    image_->hide();
}

// This sets `draggable` even for a locked badge; touch() tests `unlocked` separately.
void Badge::unequip() {
    equipped = false;
    draggable = true;
    image_->show();
}

void Badge::removeNew() {
    isNew = false;
    newIcon_.clear();
}

bool Badge::touch(const tessomar::DisplayEvent& e) {
    const tessomar::vec2 finger{e.x, e.y};
    switch (e.phase) {
        case platform::TouchPhase::Began: {
            // The selection may destroy this badge (a screen reloading): check after it.
            if (onBadgeSelect_) onBadgeSelect_(*this);
            // alive() is tested first, before the members are used. The test of copy_ makes a
            // second finger select the badge without taking over the drag of the first.
            if (!alive() || !unlocked || !draggable || copy_) return true;
            touchId_ = e.id;
            slot_->setFocus(e.id);
            start_ = finger;
            dragging_ = false;
            // The copy goes into the Hud group, outside the badge's own group, and stays hidden so
            // that a plain tap shows nothing moving.
            own(copy_,
                tessomar::Sprite::create({.spriteSet = "badge",
                                          .animation = id,
                                          .display = {.group = &app().groups[Layer::Hud],
                                                      .position = image_->getWorldCoordinates(),
                                                      .visible = false}}));
            return true;
        }
        case platform::TouchPhase::Moved:
            if (!copy_ || e.id != touchId_) return true;
            copy_->setPosition(finger);
            // From (100, 100), a finger at (106, 108) is exactly 10 away and does not start the
            // drag; (107, 108) does. Once started, the drag goes on even if the finger returns,
            // and the sound plays once.
            if (!dragging_ && finger.distance(start_) > kDragThreshold) {
                dragging_ = true;
                copy_->show();
                image_->hide();
                tessomar::Sound::create("badge_drag");
            }
            return true;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            if (e.id != touchId_) return true;
            slot_->releaseFocus(e.id);
            touchId_ = 0;
            if (!copy_) return true;
            // The copy is gone and the touch forgotten before the callback runs, so the callback
            // finds the badge at rest and may equip it.
            dropCopy();
            if (onBadgeDrop_) onBadgeDrop_(*this, finger);
            return true;
    }
    return true;
}

void Badge::dropCopy() {
    copy_.clear();
    dragging_ = false;
    // The drop may equip it, which hides it again.
    image_->show();
}

void Badge::onDestroy() {
    // Zero means that no finger holds the slot.
    if (touchId_) slot_->releaseFocus(touchId_);
    Object::onDestroy();
}

}  // namespace pb
