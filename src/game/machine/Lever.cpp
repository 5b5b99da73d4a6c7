/*
 * Throws a lever between two positions as a drag crosses a line. Each throw in dragged flips up,
 * swaps the animation and moves the hit box to the new position; reaching targetIsUp while active
 * also ends the drag and completes the instruction.
 */
#include "game/machine/Lever.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Gesture.h"
#include "tessomar/Sound.h"

namespace pb {

std::shared_ptr<Lever> Lever::create(const Options& o) {
    auto self = make<Lever>();
    self->up = o.record.up;
    self->targetIsUp = !o.record.up;
    self->sprite_ =
        self->own(tessomar::Sprite::create({.spriteSet = "machine_lever",
                                            .animation = self->up ? "up" : "down",
                                            .display = {.group = o.group, .position = {0, 38}}}));
    self->placeHitBox();
    self->listenToGestures();
    return self;
}

void Lever::placeHitBox() {
    const auto& box = app().config.game.machine.lever.hitBox;
    const Vec2& at = up ? box.position.up : box.position.down;
    hitBox_.min = {at.x, at.y};
    hitBox_.max = {at.x + box.width, at.y + box.height};
    drawBounds();
}

void Lever::drawBounds() {
    if (app().config.debug.drawBounds) hitBox_.draw();
}

tessomar::vec2 Lever::center() const {
    return (hitBox_.min + hitBox_.max) * 0.5;
}

void Lever::claimed(Gesture&) {
    moved = false;
}

void Lever::dragged(Gesture& g) {
    const auto& line = app().config.game.machine.lever.target;
    const double y = g.lastPoint().y;
    // Each line belongs to the position the lever is in now: one that is up falls when y goes
    // beyond target.up, one that is down rises when y drops under target.down.
    if (up ? y <= line.up : y >= line.down) return;
    up = !up;
    sprite_->play(up ? "up" : "down");
    moved = true;
    placeHitBox();
    tessomar::Sound::create("machine_lever");
    if (!active_ || up != targetIsUp) return;
    // The lever is disabled and let go before complete, since the machine answers a completed
    // instruction by moving on and closing this block.
    enabled = false;
    g.stopSwipeDetection();
    g.addHit(HitType::Swipe);
    letGo();
    complete();
}

bool Lever::released(Gesture&) {
    // True after any throw in this gesture, even if the lever was thrown back again.
    return moved;
}

void Lever::onDestroy() {
    hitBox_.destroy();
    DragControl::onDestroy();
}

}  // namespace pb
