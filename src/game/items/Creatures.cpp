/*
 * Moves three tappable creatures a little on each unpaused frame, taking the hit circle along with
 * the sprite so that a tap lands where the creature is drawn. One is pulled as if by a spring
 * towards random points, one darts and rests by a timer, and one eases from flower to flower. A
 * tap ends in claimed(), which only picks a new goal; the next frames do the moving. The first two
 * leave by the left edge on hide() and stop updating once past it, until show() brings them back.
 */
#include "game/items/Creatures.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "game/items/ItemHelpers.h"
#include "tessomar/Context.h"

namespace pb {

using items::uniform;

namespace {

double random01() {
    return tessomar::ctx().platform.random();
}

tessomar::vec2 randomPoint(const tessomar::vec2& min, const tessomar::vec2& max) {
    return {uniform(min.x, max.x), uniform(min.y, max.y)};
}

double screenWidth() {
    return app().config.hud.screen.width;
}
double screenHeight() {
    return app().config.hud.screen.height;
}

}  // namespace

// --- Butterfly ---------------------------------------------------------------

std::shared_ptr<Butterfly> Butterfly::create(const Options& o) {
    auto self = make<Butterfly>();
    self->position_ = o.position;
    self->sprite_ = self->own(
        tessomar::Sprite::create({.spriteSet = "butterfly",
                                  .animation = o.color,
                                  .display = {.group = o.group, .position = o.position}}));
    self->setupHitCircle(o.position, app().config.game.butterfly.hitBox);
    self->newTarget();
    self->listenToTaps();
    return self;
}

// Also resets the speed factor, so a scare lasts only until the next target, 0.5 to 1 s later.
void Butterfly::newTarget() {
    target_ = randomPoint({50, 50}, {screenWidth() - 50, screenHeight() - 50});
    nextTarget_ = uniform(0.5, 1);
    speedFactor_ = 1;
}

void Butterfly::enterFrame(const tessomar::Frame& frame) {
    if (frame.paused || outside_) return;
    const double dt = frame.dt;
    // The target timer stands still while hidden; otherwise newTarget() would replace the exit
    // point and turn the butterfly back.
    if (visible_) {
        nextTarget_ -= dt;
        if (nextTarget_ <= 0) newTarget();
    } else if (position_.x < kExit.x) {
        outside_ = true;
        sprite_->hide();
    }
    // The pull grows with distance and nothing damps it, so the butterfly swings past its target.
    // That also carries it beyond kExit.x, which the exit test above waits for.
    velocity_ = velocity_ + (target_ - position_) * (3 * dt);
    velocity_ = velocity_.capLength(kMaxSpeed);
    // The factor comes after the cap: a scared butterfly covers up to 150 * 2.5 = 375 units a
    // second, while velocity_ stays within 150.
    position_ = position_ + velocity_ * (dt * speedFactor_);
    sprite_->setPosition(position_);
    // Tilts with horizontal speed: 75 to the right gives 30 degrees, 150 gives 60.
    sprite_->setRotation(velocity_.x / kMaxSpeed * 60);
    moveHitCircle(position_);
}

void Butterfly::claimed(Gesture&) {
    newTarget();
    // Must follow newTarget(), which sets the factor back to 1.
    speedFactor_ = kScaredFactor;
}

void Butterfly::hide() {
    visible_ = false;
    target_ = kExit;
}

void Butterfly::show() {
    visible_ = true;
    outside_ = false;
    sprite_->show();
    newTarget();
}

// --- Dragonfly ---------------------------------------------------------------

std::shared_ptr<Dragonfly> Dragonfly::create(const Options& o) {
    auto self = make<Dragonfly>();
    self->position_ = o.position;
    self->sprite_ = self->own(
        tessomar::Sprite::create({.spriteSet = "dragonfly",
                                  .animation = "fly",
                                  .display = {.group = o.group, .position = o.position}}));
    self->setupHitCircle(o.position, app().config.game.dragonfly.hitBox);
    // Needs position_ and sprite_ in place, since dartTo() reads both.
    self->dartTo(randomPoint({75, 100}, {screenWidth() - 75, screenHeight() - 50}));
    self->listenToTaps();
    return self;
}

// The target gives only the direction. A visible dragonfly stops by the timer, after about 300 *
// 0.25 = 75 to 300 * 0.45 = 135 units, be that short of the target or past it.
void Dragonfly::dartTo(const tessomar::vec2& target) {
    moving_ = true;
    timeLeft_ = uniform(0.25, 0.45);
    const auto direction = target - position_;
    // A target on the very spot gives no direction, so the dragonfly stays put for that dart.
    velocity_ = direction.length() > 0 ? direction.norm() * kSpeed : tessomar::vec2{0, 0};
    auto scale = sprite_->getDisplayObject().yScale;
    sprite_->setScale(tessomar::vec2{target.x < position_.x ? -1.0 : 1.0, scale});
}

void Dragonfly::place() {
    // The bob is added only here; kept in position_ it would pile up frame after frame.
    sprite_->setPosition(position_ + bob_);
    moveHitCircle(position_ + bob_);
}

void Dragonfly::enterFrame(const tessomar::Frame& frame) {
    if (frame.paused || outside_) return;
    bob_.y = std::sin(frame.time / 0.1) * 3;
    if (moving_) {
        position_ = position_ + velocity_ * frame.dt;
        // A hidden dragonfly ignores the timer and flies on at constant velocity until it has
        // passed kExit.x.
        if (visible_) {
            timeLeft_ -= frame.dt;
            if (timeLeft_ <= 0) {
                moving_ = false;
                timeLeft_ = uniform(0.75, 1.5);
            }
        } else if (position_.x < kExit.x) {
            outside_ = true;
            sprite_->hide();
            moving_ = false;
        }
    } else if (visible_) {
        timeLeft_ -= frame.dt;
        if (timeLeft_ <= 0)
            dartTo(randomPoint({75, 100}, {screenWidth() - 75, screenHeight() - 50}));
    }
    if (visible_ || moving_) place();
}

void Dragonfly::claimed(Gesture&) {
    dartTo(randomPoint({75, 100}, {screenWidth() - 75, screenHeight() - 50}));
}

void Dragonfly::hide() {
    visible_ = false;
    // Starts a dart even from rest, because enterFrame() moves a hidden dragonfly only while
    // moving_ is set.
    dartTo(kExit);
}

void Dragonfly::show() {
    visible_ = true;
    outside_ = false;
    sprite_->show();
    dartTo(randomPoint({75, 100}, {screenWidth() - 75, screenHeight() - 50}));
}

// --- Bee ---------------------------------------------------------------------

std::shared_ptr<Bee> Bee::create(const Options& o) {
    auto self = make<Bee>();
    self->position_ = o.position;
    self->flowers_ = o.flowers;
    // Must come before chooseFlower(), which indexes flowers_ without a check.
    if (self->flowers_.empty()) {
        tessomar::ctx().utils.softError("Bee: needs at least one flower point");
        self->flowers_.push_back(o.position);
    }
    self->foragingDuration_ = o.foragingDuration;
    self->sprite_ = self->own(
        tessomar::Sprite::create({.spriteSet = "bee",
                                  .animation = "fly",
                                  .display = {.group = o.group, .position = o.position}}));
    self->setupHitCircle(o.position, app().config.game.bee.hitBox);
    auto first = o.firstFlower;
    if (first && *first >= self->flowers_.size()) first.reset();
    self->chooseFlower(first);
    self->listenToTaps();
    return self;
}

void Bee::chooseFlower(std::optional<std::size_t> index) {
    const auto n = flowers_.size();
    std::size_t next = 0;
    if (index) {
        next = *index;
    } else if (n >= 2) {
        // Draws again until the flower differs from the current one, which can only end with two
        // or more. With three flowers 0.7 gives index 2; the modulo keeps a draw of exactly 1 in
        // range.
        do next = static_cast<std::size_t>(random01() * n) % n;
        while (hasFlower_ && next == flower_);
    }
    flower_ = next;
    hasFlower_ = true;
    const auto& point = flowers_[flower_];
    // Stops beside the flower on the side the bee comes from: for a flower at x 100 it aims at 105
    // from the right and at 94 from the left.
    target_ = point + (point.x < position_.x ? tessomar::vec2{5, 5} : tessomar::vec2{-6, 5});
    phase_ = Phase::Moving;
    speedFactor_ = 1;
}

void Bee::enterFrame(const tessomar::Frame& frame) {
    if (frame.paused) return;
    if (phase_ == Phase::Foraging) {
        countdown_ -= frame.dt;
        if (countdown_ <= 0) chooseFlower(std::nullopt);
        return;
    }
    const auto remaining = target_ - position_;
    // Speed follows the remaining distance, so the bee slows as it nears. At factor 2.5 a frame
    // longer than 0.2 s would overshoot the target.
    velocity_ = remaining * 2;
    position_ = position_ + velocity_ * (frame.dt * speedFactor_);
    auto& shape = sprite_->getDisplayObject();
    if (facingRight_ && velocity_.x < 0) {
        facingRight_ = false;
        sprite_->setScale(tessomar::vec2{-1, shape.yScale});
    } else if (!facingRight_ && velocity_.x > 0) {
        facingRight_ = true;
        sprite_->setScale(tessomar::vec2{1, shape.yScale});
    }
    sprite_->setPosition(position_);
    sprite_->setRotation(velocity_.x / 200 * 60);
    moveHitCircle(position_);
    // The easing never quite reaches the target, so being within 2 units counts as arrival.
    if (remaining.length() < 2) {
        phase_ = Phase::Foraging;
        countdown_ = foragingDuration_;
    }
}

void Bee::claimed(Gesture&) {
    chooseFlower(std::nullopt);
    speedFactor_ = 2.5;
}

}  // namespace pb
