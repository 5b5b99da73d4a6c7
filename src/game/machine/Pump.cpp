/*
 * Turns the up and down drag of a lever into counted strokes and raises the oil with them. dragged
 * moves the lever and calls stroke on reaching the bottom; goingDown then blocks further strokes
 * until the lever has been back at the top. Strokes feed two counters: gestureStrokes decides
 * whether the gesture was of use, while count runs towards target only while the pump is active.
 */
#include "game/machine/Pump.h"

#include <algorithm>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/Gesture.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Sound.h"
#include "tessomar/Utils.h"

namespace pb {

std::shared_ptr<Pump> Pump::create(const Options& o) {
    auto self = make<Pump>();
    self->target = o.record.count;
    const auto sprite = [&](const char* animation, tessomar::vec2 at) {
        return self->own(tessomar::Sprite::create({.spriteSet = "machine_pump",
                                                   .animation = animation,
                                                   .display = {.group = o.group, .position = at}}));
    };
    self->background_ = sprite("background", {0, 37});
    self->oil_ = sprite("oil", kOilEmpty);
    // The oil rises inside the glass, which stays where it is.
    self->oil_->setMask({.image = effects::maskFile("machinePump"),
                         .position = kOilFull - kOilEmpty,
                         .fixed = true});
    self->foreground_ = sprite("foreground", {0, 24});
    self->lever_ = sprite("lever", {0, kTop});
    self->hitCircle_ = tessomar::circle(self->lever_->getWorldCoordinates(),
                                        app().config.game.machine.pump.hitBox.radius.value_or(0));
    self->drawBounds();
    self->listenToGestures();
    return self;
}

void Pump::drawBounds() {
    if (app().config.debug.drawBounds) hitCircle_.draw();
}

void Pump::dragged(Gesture& g) {
    const double screenY = lever_->getWorldCoordinates().y;
    // Adds the finger's distance from the lever on the screen to the local y: at 42, a finger 10
    // below gives 52, and one 30 below is held at 60.
    const double y = std::clamp(lever_->position.y + (g.lastPoint().y - screenY), kTop, kBottom);
    if (goingDown && y >= kBottom) {
        goingDown = false;
        // Placed before the stroke, which may complete the instruction and run the listeners; the
        // alive check below guards the rest.
        lever_->setPosition({lever_->position.x, y});
        stroke(g);
        if (!alive()) return;
    } else if (!goingDown && y <= kTop) {
        goingDown = true;
    }
    lever_->setPosition({lever_->position.x, y});
}

void Pump::stroke(Gesture& g) {
    ++gestureStrokes;
    tessomar::Sound::create("machine_pump");
    // Once per gesture, as claimed sets the counter back to 0.
    if (gestureStrokes == 1) {
        g.stopSwipeDetection();
        g.addHit(HitType::Swipe);
    }
    if (!active_) return;
    ++count;
    // With a target of 4 the first stroke gives 0.25, so the oil's y goes from 47 to 41.25. A
    // target of 0 counts as full.
    const double d = target > 0 ? std::min(1.0, static_cast<double>(count) / target) : 1.0;
    oil_->setPosition(tessomar::Utils::interpolateLinear(kOilEmpty, kOilFull, d));
    if (count < target) return;
    enabled = false;
    // The gesture is dropped before the send, so its later moves and its end no longer reach this
    // pump.
    letGo();
    complete();
}

bool Pump::released(Gesture&) {
    // The touch area stays put during a drag and moves here to where the lever was left, ready for
    // the next touch.
    hitCircle_.center = lever_->getWorldCoordinates();
    return gestureStrokes > 0;
}

void Pump::onDestroy() {
    hitCircle_.destroy();
    DragControl::onDestroy();
}

}  // namespace pb
