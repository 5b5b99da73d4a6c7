/*
 * Moves a hive from its wait above the screen through the fall, the throw and the bounce, one
 * frame at a time. A stroke reaches it in two ways: one that starts inside the box is followed as
 * a gesture listener, and one that crosses the box arrives as a detected swipe. Both end in
 * throwAlong(), which moves phase_ from Idle to Hit and so shuts out further strokes. Only a hive
 * in Hit can strike a bear, and strike() then moves it on to Fall. Position and rotation are kept
 * here and copied to the group, sprite and hit box.
 */
#include "game/items/Hive.h"

#include <algorithm>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/animals/AnimalInterface.h"
#include "sfx/HammerHit.h"
#include "tessomar/Context.h"
#include "utils/GameUtils.h"

namespace pb {

std::shared_ptr<Hive> Hive::create(const Options& o) {
    auto self = make<Hive>();
    self->position_ = o.position;
    self->maxSpeed_ = o.maxSpeed;
    self->delay_ = o.delay;
    self->bearPosition_ = o.bearPosition;
    // It enters at three quarters of its top speed, so gravity needs only a moment to reach the
    // cap: with a maxSpeed of 100 it goes from 75 to 100 in 0.125 s.
    self->velocity_ = {0, 0.75 * o.maxSpeed};
    self->rotationSpeed_ = tessomar::ctx().utils.extractValue(tessomar::Range(-30, 30));

    const auto& tuning = app().config.game.hive;
    self->boxOffset_ = tuning.hitBox.position;
    self->hitBox_ = tessomar::obb(o.position, tuning.hitBox.width, tuning.hitBox.height);
    self->updateHitBox();

    self->group_ = self->own(platform::Group::create());
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    app().groups[Layer::Hives].insert(self->group_);
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "hive", .animation = "idle", .display = {.group = self->group_.get()}}));
    self->own(self->bees_, Bees::create({.group = self->group_.get()}));

    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<GestureStarted>(self->callback<Hive>([](Hive& hive, const GestureStarted& e) {
        if (e.gesture) hive.gestureStarted(*e.gesture);
    })));
    self->own(bus.on<SwipeDetected>(self->callback<Hive>([](Hive& hive, const SwipeDetected& e) {
        if (e.gesture) hive.swipeDetected(*e.gesture);
    })));
    self->registerAsRogue();
    return self;
}

void Hive::updateHitBox() {
    // The offset turns with the hive, so the box stays on the same part of the picture while it
    // spins.
    hitBox_.center = position_ + boxOffset_.rotate(rotation_);
    hitBox_.rotation = rotation_;
    if (app().config.debug.drawBounds) hitBox_.draw();
}

void Hive::enterFrame(const tessomar::Frame& frame) {
    if (frame.paused) return;
    // The frame that uses up the delay still returns here, so the fall begins on the following
    // frame.
    if (delay_ > 0) {
        delay_ -= frame.dt;
        return;
    }
    if (!falling_) {
        falling_ = true;
        spawnSound_ = tessomar::Sound::create("hive_spawn");
    }
    // The cap is on the length of the whole vector, so on a thrown hive already at full speed
    // gravity bends the path downward without making it faster.
    velocity_ = (velocity_ + tessomar::vec2{0, kGravity} * frame.dt).capLength(maxSpeed_);
    position_ = position_ + velocity_ * frame.dt;
    rotation_ += rotationSpeed_ * frame.dt;
    group_->x = position_.x;
    group_->y = position_.y;
    sprite_->setRotation(rotation_);
    updateHitBox();
    if (bees_) bees_->enterFrame(frame);

    // Only the bottom edge ends the hive. One thrown up or sideways stays alive off screen until
    // gravity brings it down past this line.
    if (position_.y > app().config.hud.screen.height + sprite_->height) {
        destroy();
        return;
    }
    // The developer throw has no gesture, so no hit is counted, and it leaves Idle, so it happens
    // once.
    if (app().config.debug.autoHit && phase_ == Phase::Idle &&
        position_.y > app().config.hud.screen.height / 2)
        throwAlong(position_, bearPosition_ + tessomar::vec2{0, -30}, nullptr);
}

void Hive::gestureStarted(Gesture& gesture) {
    // The delay is checked only here; a gesture followed from this point on began on a hive that
    // was already free to fall.
    if (!takesStrokes() || !hitBox_.containsPoint(gesture.firstPoint())) return;
    gesture.addListener(sharedSelf<Hive>());
    following_.push_back(std::static_pointer_cast<Gesture>(gesture.shared_from_this()));
}

void Hive::gestureContinued(Gesture& gesture) {
    if (phase_ != Phase::Idle) return;
    const double min = app().config.game.hive.minSwipeLength;
    // Squared lengths are compared to spare a root. With a minimum of 20, a stroke of exactly 20
    // gives 400 against 400 and keeps waiting.
    if (gesture.firstPoint().powDistance(gesture.lastPoint()) <= min * min) return;
    // The stroke has done its work: it cuts nothing else.
    gesture.stopSwipeDetection();
    throwAlong(gesture.firstPoint(), gesture.lastPoint(), &gesture);
}

void Hive::gestureEnded(Gesture& gesture) {
    std::erase_if(following_, [&](const std::weak_ptr<Gesture>& g) {
        // Gestures that have expired are dropped in the same pass.
        auto locked = g.lock();
        return !locked || locked.get() == &gesture;
    });
}

void Hive::swipeDetected(Gesture& gesture) {
    if (!takesStrokes()) return;
    const double min = app().config.game.hive.minSwipeLength;
    if (gesture.powDistance() <= min * min) return;
    const auto collision = hitBox_.collideLine(gesture.firstPoint(), gesture.lastPoint());
    if (!collision.collides) return;
    gesture.registerSwipe(sharedSelf<Hive>(), kSwipePriority, collision);
    // Thrown at once, whatever the gesture later picks.
    throwAlong(gesture.firstPoint(), gesture.lastPoint(), &gesture);
}

void Hive::hit(Gesture& gesture) {
    gesture.addHit(HitType::Swipe);
}

void Hive::throwAlong(const tessomar::vec2& from, const tessomar::vec2& to, Gesture* gesture) {
    if (gesture) gesture->addHit(HitType::Swipe);
    if (spawnSound_ && spawnSound_->alive()) spawnSound_->stop();
    tessomar::Sound::create("hive_hit", {.pan = app().gameUtils.computePan(position_)});
    HammerHit::create({.position = position_, .noBlood = true});
    phase_ = Phase::Hit;
    // Raised along with the throw, or the next frame's cap would cut it back to falling speed.
    maxSpeed_ = kThrowSpeed;
    rotationSpeed_ = 1080;
    auto direction = to - from;
    // A stroke above the hive aims the throw higher.
    const double m = (from.y + to.y) / 2 - position_.y;
    if (m < 0)
        direction = direction + tessomar::vec2{0, m * app().config.game.hive.trajectoryCorrection};
    // A direction of no length cannot be normalized, so the hive then keeps the velocity it had.
    if (direction.powLength() > 0) velocity_ = direction.norm() * kThrowSpeed;
}

void Hive::hitBear() {
    phase_ = Phase::Fall;
    sprite_->play("hit");
    // Bounces back against its flight and slightly up; at 40 upward, gravity turns it after 0.2 s.
    // A hive with no sideways speed goes right.
    velocity_ = velocity_.x > 0 ? tessomar::vec2{-50, -40} : tessomar::vec2{50, -40};
    rotationSpeed_ = -360;
    if (bees_) {
        bees_.clear();
    }
}

bool Hive::strike(AnimalInterface& bear) {
    // The bear is tested against the hive's position, not its hit box.
    if (phase_ != Phase::Hit || bear.hp <= 0 || !bear.collide(position_)) return false;
    // Leaves Hit before the bear reacts, so one throw cannot strike twice.
    hitBear();
    bear.hit();
    return true;
}

void Hive::onDestroy() {
    // Let go of the fingers still following, so no gesture calls back a spent hive.
    for (auto& weak : following_)
        if (auto gesture = weak.lock(); gesture && gesture->alive()) gesture->removeListener(*this);
    following_.clear();
    withdrawAsRogue();
    if (spawnSound_ && spawnSound_->alive()) spawnSound_->stop();
    spawnSound_.reset();
    // The box is a plain value, not an owned object, so what updateHitBox() drew has to be removed
    // by hand.
    hitBox_.destroy();
    RogueElement::onDestroy();
}

}  // namespace pb
