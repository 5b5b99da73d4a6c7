/*
 * Kills an animal by circles drawn around it, one health for each. A finger's record holds its
 * last angle and the next checkpoint, a quarter turn ahead; passing enough checkpoints completes a
 * circle. The first one passed starts the hit, which also closes the animal to new fingers until
 * stopHit. Frame time runs each finger's stall clocks, and an automatic spin reaches the same
 * completeCircle without a gesture.
 */
#include "game/animals/CircleAnimal.h"

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

// The developer's auto-hit turns a virtual finger this fast.
constexpr double kAutoTurnsPerSecond = 3;
// Frame times summed up fall a hair short of the round figure they make.
constexpr double kTimeSlack = 1e-9;

bool reached(double time, double limit) {
    return time + kTimeSlack >= limit;
}

const CircleGestureTuning& tuning() {
    return app().config.game.circle;
}

double angleAround(const tessomar::vec2& centre, const tessomar::vec2& point) {
    return (point - centre).norm().angle();
}

}  // namespace

// Direction 1 goes down in angle and -1 goes up. From -135 with direction 1 the sum is -225, which
// wraps to 135; exactly 180 or -180 is left as it is.
double CircleAnimal::determineNextCheckpoint(double current, int direction) {
    double next = current - direction * 90;
    if (next > 180) next -= 360;
    if (next < -180) next += 360;
    return next;
}

void CircleAnimal::init(const AnimalOptions& options) {
    BigGestureAnimal::init(options);
    if (const AnimalKind* kind = app().config.game.kind(type)) {
        hitBoxOffset = kind->hitBox.position;
        hitBox.radius = kind->hitBox.outerRadius.value_or(kind->hitBox.radius.value_or(0));
        antiHitBox.radius = kind->hitBox.innerRadius.value_or(0);
    }
    updateHitBox();
}

void CircleAnimal::updateHitBox() {
    // Both circles share one centre, and the offset turns with the group, so this must run again
    // whenever either moves.
    hitBox.center = antiHitBox.center = position + hitBoxOffset.rotate(group->rotation);
    if (app().config.debug.drawBounds) {
        hitBox.draw();
        antiHitBox.draw();
    }
}

tessomar::obb CircleAnimal::hitArea() const {
    return tessomar::obb(hitBox.center, hitBox.radius * 2, hitBox.radius * 2);
}

CircleAttributes CircleAnimal::gestureAdded(Gesture& gesture) {
    CircleAttributes a;
    a.lastAngle = angleAround(hitBox.center, gesture.firstPoint());
    a.checkpoint = determineNextCheckpoint(a.lastAngle, a.direction);
    return a;
}

// --- the hit ---------------------------------------------------------------------

void CircleAnimal::startHit() {
    gestureCaught = true;
    if (beingHit) return;
    beingHit = true;
    if (animalSprite) animalSprite->play(hitAnimation);
}

void CircleAnimal::stopHit() {
    if (!beingHit) return;
    beingHit = false;
    gestureCaught = false;
    autoCircle = false;
    // A dying animal keeps its current animation instead of falling back to the idle one.
    if (animalSprite && phase != AnimalPhase::Dying) animalSprite->play(idleAnimation);
}

void CircleAnimal::gestureContinued(Gesture& gesture) {
    auto* a = attributesOf(gesture);
    if (hp <= 0 || !vulnerable || !a) return;
    const auto keep = sharedSelf<CircleAnimal>();
    const tessomar::vec2 p = gesture.lastPoint();
    const tessomar::vec2 u = (p - hitBox.center).norm();
    const double angle = u.angle();
    if (angle == a->lastAngle) return;
    // Inside the inner circle no progress is made, but the count is kept; on coming out the next
    // checkpoint is set a quarter turn from the new angle. The outer radius is not tested here, so
    // a finger may stray wide.
    if (antiHitBox.containsPoint(p)) {
        a->collides = false;
        return;
    }
    if (!a->collides) {
        a->collides = true;
        a->checkpoint = determineNextCheckpoint(angle, a->direction);
    }
    if (gestureCaught) onHit(u);
    using tessomar::Utils;
    // A reversal restarts the count in the new direction. A slower sample that seems to turn back,
    // past the second point, keeps the direction and goes to the checkpoint loop instead.
    if (Utils::getAngularDirection(a->lastAngle, angle) != a->direction &&
        (gesture.deltaDuration() < tuning().minRedirectionDt || gesture.points().size() <= 2)) {
        a->checkpointCount = 0;
        a->direction = -a->direction;
        a->checkpoint = determineNextCheckpoint(angle, a->direction);
    } else {
        // Rounds to whole quarters: 360 needs 4 checkpoints, 270 needs 3.
        const int perCircle = static_cast<int>(circleComplete / 90 + 0.5);
        // A checkpoint is passed once it no longer lies ahead. With direction 1 and a checkpoint
        // at 0, an angle of 10 has not passed it, -5 has, and the next is -90. One fast sample can
        // pass several.
        while (hp > 0 && Utils::getAngularDirection(angle, a->checkpoint) != a->direction) {
            a->firstCheckpointReached = true;
            ++a->checkpointCount;
            a->lastCheckpointTime = 0;
            a->lastCheckpointFrames = 0;
            a->checkpoint = determineNextCheckpoint(a->checkpoint, a->direction);
            startHit();
            if (a->checkpointCount < perCircle) continue;
            // Stays set for this finger, so ending or stalling later does not hand it back to be
            // judged anew.
            a->circleFinished = true;
            a->checkpointCount = 0;
            a->lastCircleTime = 0;
            completeCircle(&gesture);
            // Dead, it may be gone with its fingers' records.
            if (!alive() || hp <= 0) return;
        }
    }
    a->lastAngle = angle;
}

void CircleAnimal::completeCircle(Gesture* gesture) {
    hp -= 1;
    onCompleteCircle();
    // onCompleteCircle runs first and may end the animal itself, hence the check before the kill
    // is credited.
    if (!alive() || hp > 0) return;
    if (gesture) gesture->addKill();
    stopHit();
    die();
}

void CircleAnimal::gestureEnded(Gesture& gesture) {
    const auto keep = sharedSelf<CircleAnimal>();
    // The record must be read before the base call, which erases it.
    if (auto* a = attributesOf(gesture); a && !a->circleFinished) resetGesture(gesture);
    stopHit();
    BigGestureAnimal::gestureEnded(gesture);
}

// --- the frame ---------------------------------------------------------------------

void CircleAnimal::enterFrame(const Frame& frame) {
    const auto keep = sharedSelf<CircleAnimal>();
    if (!frame.paused) {
        stalls(frame.dt);
        if (autoCircle && hp > 0) spin(frame.dt);
        if (!alive()) return;
    }
    BigGestureAnimal::enterFrame(frame);
}

void CircleAnimal::stalls(double dt) {
    const auto& t = tuning();
    // Giving a finger back changes the map: the list is taken first.
    for (const auto& g : trackedGestures()) {
        auto* a = attributesOf(*g);
        if (!a) continue;
        a->lastCheckpointTime += dt;
        a->lastCircleTime += dt;
        ++a->lastCheckpointFrames;
        // The frame minimum keeps one long frame from counting as a stall: time alone may pass the
        // limit, but the frame count has risen by just one.
        const bool stalled = a->lastCheckpointFrames >= t.minCheckFrames &&
                             ((!a->firstCheckpointReached &&
                               reached(a->lastCheckpointTime, t.maxFirstCheckpointTime)) ||
                              (a->firstCheckpointReached &&
                               reached(a->lastCheckpointTime, t.maxNextCheckpointTime)) ||
                              reached(a->lastCircleTime, t.maxCircleTime));
        if (!stalled) continue;
        // resetGesture erases the record behind `a`, so nothing may read it afterwards.
        if (!a->circleFinished) resetGesture(*g);
        stopHit();
    }
}

void CircleAnimal::autoHit() {
    if (autoCircle) return;
    startHit();
    autoCircle = true;
}

void CircleAnimal::spin(double dt) {
    const double before = autoCircleRotation;
    autoCircleRotation += 360 * kAutoTurnsPerSecond * dt;
    onHit(tessomar::vec2{1, 0}.rotate(autoCircleRotation));
    // Counts the full turns crossed in this frame: from 350 to 368 degrees gives 1 - 0, one
    // circle. The loop stops at death, even with turns left.
    const int turns = static_cast<int>(autoCircleRotation / 360) - static_cast<int>(before / 360);
    for (int i = 0; i < turns && alive() && hp > 0; ++i) completeCircle(nullptr);
}

void CircleAnimal::onDestroy() {
    hitBox.destroy();
    antiHitBox.destroy();
    Animal::onDestroy();
}

}  // namespace pb
