/*
 * Adds up the angle a finger travels around the valve until the wanted turns are reached. claimed
 * takes the starting angle and starts the loop sound, dragged adds the change since the last
 * point, and released or completion ends the sound. Two sums are kept: gestureTurn for the present
 * drag, and current, which lasts across drags but grows only while active.
 */
#include "game/machine/Valve.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Gesture.h"
#include "tessomar/Utils.h"

namespace pb {

std::shared_ptr<Valve> Valve::create(const Options& o) {
    auto self = make<Valve>();
    // The sign makes the wanted direction count upwards: for 2 turns anticlockwise the target is
    // 720 and a move of -30 adds 30.
    self->targetDirection = o.record.clockwise ? 1 : -1;
    self->target = o.record.turns * 360.0;
    const auto sprite = [&](const char* animation, tessomar::vec2 at) {
        return self->own(tessomar::Sprite::create({.spriteSet = "machine_valve",
                                                   .animation = animation,
                                                   .display = {.group = o.group, .position = at}}));
    };
    self->shadow_ = sprite("shadow", {-15.5, -54});
    self->main_ = sprite("main", {-16.5, -55});
    self->reflect_ = sprite("reflect", {-16.5, -55});
    const auto& box = app().config.game.machine.valve.hitBox;
    self->hitBox_ = tessomar::aabb({box.position.x, box.position.y},
                                   {box.position.x + box.width, box.position.y + box.height});
    if (app().config.debug.drawBounds) self->hitBox_.draw();
    self->listenToGestures();
    return self;
}

tessomar::vec2 Valve::center() const {
    return main_->getWorldCoordinates();
}

void Valve::claimed(Gesture& g) {
    lastAngle = angleFrom(center(), g.firstPoint());
    gestureTurn = 0;
    stopSound();
    loop_ = tessomar::Sound::create("machine_valve");
}

void Valve::dragged(Gesture& g) {
    const double angle = angleFrom(center(), g.lastPoint());
    if (angle == lastAngle) return;
    const double m = tessomar::Utils::getAngularMovement(lastAngle, angle);
    lastAngle = angle;
    gestureTurn += m;
    // Only the picture's turn is capped; the full movement still counts towards the target.
    const double picture = std::clamp(m, -kMaxPictureTurn, kMaxPictureTurn);
    main_->rotate(picture);
    shadow_->rotate(picture);
    if (!active_) return;
    // Turning the wrong way takes progress off, even below 0, and has to be made up.
    current += m * targetDirection;
    if (current < target) return;
    enabled = false;
    letGo();
    // complete clears active_ without calling deactivate, so the loop has to be ended here.
    stopSound();
    complete();
}

bool Valve::released(Gesture&) {
    stopSound();
    // While active, a small net turn hands the gesture back. The sum is signed, so 10 degrees
    // forth and 10 back count as 0.
    return !active_ || std::fabs(gestureTurn) >= kUsefulTurn;
}

void Valve::deactivate() {
    DragControl::deactivate();
    stopSound();
}

void Valve::stopSound() {
    // Without a loop nothing happens, so repeated calls play the closing sound once.
    if (!loop_) return;
    // It fades out and goes by itself.
    if (loop_->alive() && loop_->isPlaying()) loop_->stop();
    loop_.reset();
    tessomar::Sound::create("machine_valve_stop");
}

void Valve::onDestroy() {
    // Stops the loop directly, as stopSound would start the closing sound during destruction.
    if (loop_ && loop_->alive()) loop_->stop();
    hitBox_.destroy();
    DragControl::onDestroy();
}

}  // namespace pb
