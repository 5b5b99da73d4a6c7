/*
 * Runs a boss from its circling hits through a staged ending, using `phase` as the shared state
 * between two drivers. Frame time moves it in finishing(): the retreat's timer starts the flight,
 * the flight's height starts the fall, and the landing starts the bounce. Sprite events in
 * tessomarSprite() do the rest, turning the bounce into the finish at a given frame. die() is thus
 * passed twice by a killable boss: the first call only starts the retreat, and the second, in the
 * finish phase, really kills.
 */
#include "game/animals/Snake.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

// The finishing flight: up to just above the screen, down onto the middle.
const tessomar::vec2 kFlightTop{160, -10};
const tessomar::vec2 kLanding{160, 150};
constexpr double kFlightSpeedCap = 250, kFallSpeedCap = 300;
constexpr double kDizzyRetreat = 0.75;
constexpr double kFinishingHealth = 6;
// Half a point for a circle drawn faster than the tuning's minimum.
constexpr double kQuickCircleRefund = 0.5;
const tessomar::vec2 kShadowPosition{157, 170};
constexpr double kShadowOpacity = 0.75;
constexpr double kShadowFadeDelay = 2000, kShadowFadeTime = 100;  // ms
const tessomar::vec2 kVomitOffset{0, 30};
// Positions in the sequences of "bounce" and "dead".
constexpr int kFinishFrame = 11, kVomitStartFrame = 8, kVomitEndFrame = 20;

const SnakeTuning& tuning() {
    return app().config.game.snake;
}

}  // namespace

std::shared_ptr<Snake> Snake::create(const AnimalOptions& options) {
    auto self = make<Snake>();
    self->type = "snake";
    self->init(options);
    return self;
}

void Snake::init(const AnimalOptions& options) {
    // Both sprites wait for the base init: the eyes hang on `group`, and the shadow needs
    // `deadBossGroup` to choose its parent.
    noFinish = options.get("noFinish", false);
    CircleAnimal::init(options);
    eyesSprite = own(tessomar::Sprite::create(
        {.spriteSet = "snake",
         .animation = "eyes",
         .display = {.group = group.get(), .position = tuning().eyesPosition, .visible = false}}));
    // Starts with no size and no opacity, so it cannot be seen until finishing() grows it during
    // the fall.
    shadow = own(tessomar::Sprite::create(
        {.spriteSet = "shadow",
         .animation = "black",
         .display = {
             .group = &bossGroup(), .position = kShadowPosition, .scale = 0.0, .opacity = 0}}));
}

// The weak group is looked up again on each call, so the shadow at init and the body at the fall
// choose separately. The reference does not keep the group alive: use it at once and do not store
// it.
platform::Group& Snake::bossGroup() const {
    if (auto g = deadBossGroup.lock()) return *g;
    return app().groups[Layer::DeadAnimals];
}

// --- the eyes and the circles ----------------------------------------------------

void Snake::setEyesDirection(const tessomar::vec2& direction) {
    if (eyesSprite)
        eyesSprite->setPosition(tuning().eyesPosition + direction * tuning().eyesRadius);
}

void Snake::setEyesRotation(double angle) {
    // Sine goes to x and cosine to y because the angle starts at +y: 90 gives (1, 0), and -135
    // gives about (-0.71, -0.71), up and to the left.
    const double r = angle * M_PI / 180;
    setEyesDirection({std::sin(r), std::cos(r)});
}

void Snake::startHit() {
    // Only a new hit resets the clock. A repeated call during the same hit keeps the time already
    // spent on the current circle.
    if (!beingHit) {
        circleTime = 0;
        if (eyesSprite) eyesSprite->show();
    }
    CircleAnimal::startHit();
}

void Snake::stopHit() {
    // Tested before the base call, while `beingHit` still tells whether a hit was running.
    if (beingHit && eyesSprite) eyesSprite->hide();
    CircleAnimal::stopHit();
}

void Snake::onHit(const tessomar::vec2& direction) {
    setEyesDirection(direction);
}

void Snake::onCompleteCircle() {
    // The refund comes before the health test: with 0 health here, a quick circle leaves 0.5, so
    // the snake still counts as alive and the hit sound plays.
    if (circleTime < tuning().minCircleTime) hp += kQuickCircleRefund;
    circleTime = 0;
    if (hp > 0) playPanned("_hit");
}

// --- beaten, finished, dead ----------------------------------------------------------

void Snake::die(const AnimalDieOptions& options) {
    const auto keep = sharedSelf<Snake>();
    tessomar::ctx().utils.print("[Boss] Boss hit enough");
    // Closed for every way out of here. For a boss that goes through the finish, the end of the
    // bounce opens it again.
    vulnerable = false;
    // A boss in the finish phase skips this block, which is what makes its second beating final.
    if (boss && phase != AnimalPhase::Finish) {
        if (killable && noFinish) {
            CircleAnimal::die(options);
            return;
        }
        if (killable) {
            // Only a killable boss gets a timer. Without the kill it stays at 0, and finishing()
            // then lets the retreat run out without a flight.
            lastHidingTimer = kDizzyRetreat;
            // Already on its way back: only what is left of that way.
            if (phase == AnimalPhase::Hiding && maxDot > 0) {
                // The share of the way still ahead, measured along the movement and clamped to
                // 0..1. With half the way left the timer becomes 0.75 * 0.5 = 0.375 seconds. The
                // test on `maxDot` keeps the division from zero.
                const double ahead = (target.position - position).dot(movement) / maxDot;
                lastHidingTimer *= std::clamp(ahead, 0.0, 1.0);
            }
        }
        hide();
        // hide() may end the snake, and then neither animation nor sound may follow.
        if (!alive()) return;
        if (animalSprite) animalSprite->play("dizzy");
        // Only ever slows the retreat: a snake already below the limit keeps its speed.
        speed = std::min(speed, tuning().maxHurtHidingSpeed);
        playPanned("_dizzy");
        return;
    }
    if (boss) fadeShadow();
    CircleAnimal::die(options);
}

void Snake::fadeShadow() {
    if (!shadow) return;
    own(tnt::newTransition(
        shadow->getDisplayGroup(),
        {.time = kShadowFadeTime, .properties = {{"alpha", 0.0}}, .delay = kShadowFadeDelay}));
}

void Snake::enterFrame(const Frame& frame) {
    // Holds the object until the end of the call, since the steps below can lead to its removal.
    const auto keep = sharedSelf<Snake>();
    if (!frame.paused) {
        // Runs before the base frame, so the base sees the phase and position of this frame.
        // Paused frames do not advance the timers or the flight.
        finishing(frame.dt);
        if (!alive()) return;
    }
    CircleAnimal::enterFrame(frame);
}

void Snake::finishing(double dt) {
    // Counts in any phase, as the time for a circle matters whenever the snake is hit.
    if (beingHit) circleTime += dt;
    if (phase == AnimalPhase::Hiding && lastHidingTimer > 0) {
        lastHidingTimer -= dt;
        if (lastHidingTimer <= 0) {
            lastHidingTimer = 0;
            startFlight();
        }
    } else if (phase == AnimalPhase::Flying) {
        position += velocity * dt;
        // y grows downwards, so the top is reached once y is -10 or less. startFall() then sets
        // the exact point, dropping any overshoot, and the updateGroup() below shows it.
        if (position.y <= kFlightTop.y) startFall();
        updateGroup();
    } else if (phase == AnimalPhase::Falling) {
        position += velocity * dt;
        if (position.y < kLanding.y) {
            // Share of the fall done: at y = 70 it is (70 + 10) / 160 = 0.5, which gives the
            // shadow an opacity of 0.375 and half its size.
            const double progress = (position.y - kFlightTop.y) / (kLanding.y - kFlightTop.y);
            if (shadow) {
                shadow->setOpacity(kShadowOpacity * progress);
                // Kept above zero, as the first steps of the fall have a progress near 0.
                shadow->setScale(std::max(progress, 0.01));
            }
        } else {
            phase = AnimalPhase::Bouncing;
            // The last step can pass the landing point, so the position is set to it exactly.
            position = kLanding;
            if (shadow) {
                shadow->setOpacity(kShadowOpacity);
                shadow->setScale(1);
            }
            if (animalSprite) animalSprite->play("bounce");
            playPanned("_bounce");
        }
        updateGroup();
    } else if (phase == AnimalPhase::Fading && shadow) {
        // An unseen shadow stays unseen while the body fades.
        shadow->setOpacity(std::min(shadow->getDisplayGroup().alpha, group->alpha));
    }
}

void Snake::startFlight() {
    phase = AnimalPhase::Flying;
    updateColor(std::nullopt);
    // Aimed from wherever the retreat ended, so the direction differs from one flight to the next.
    const tessomar::vec2 flight = kFlightTop - getPosition();
    velocity = flight.capLength(kFlightSpeedCap);
    // Turns the head along the flight: straight up is a vec2 angle of 180 and gives no rotation,
    // while up and right at 135 gives 45.
    rotation = 180 - flight.angle();
    updateGroup();
    if (animalSprite) animalSprite->play("dizzy");
    tessomar::ctx().bus.send(BossFinishing{sharedSelf<AnimalInterface>()});
}

void Snake::startFall() {
    phase = AnimalPhase::Falling;
    position = kFlightTop;
    rotation = 0;
    scale = 1;
    // The body moves to the group of the shadow only now, when it is at the top of its flight.
    bossGroup().insert(group);
    velocity = (kLanding - kFlightTop).capLength(kFallSpeedCap);
    if (animalSprite) animalSprite->play("fall");
}

void Snake::tessomarSprite(const tessomar::DisplayEvent& event) {
    using platform::SpritePhase;
    if (event.spritePhase == SpritePhase::Next) {
        // At or after the frame, not exactly on it, so a frame number that is passed over cannot
        // leave the boss stuck in its bounce.
        if (phase == AnimalPhase::Bouncing && event.frame >= kFinishFrame) {
            phase = AnimalPhase::Finish;
            setHealth(kFinishingHealth);
            vulnerable = true;
            // The hit box has to follow to the landing place before the finishing circles can be
            // judged there.
            updateHitBox();
            tessomar::ctx().bus.send(SetGestureMistakesEnabled{.status = false});
            return;
        }
        // The emitter runs from frame 8 up to, but not including, frame 20. The slot doubles as
        // the flag that it already runs, so later frames in the range do not make another.
        if (phase == AnimalPhase::Dying && event.frame >= kVomitStartFrame &&
            event.frame < kVomitEndFrame && !vomitEmitter) {
            own(vomitEmitter,
                tessomar::ParticleEmitter::create({.name = "vomitSplatters",
                                                   .position = getPosition() + kVomitOffset,
                                                   .loop = true,
                                                   .particles = {{"vomitSplatter", {.rate = 20}}},
                                                   .group = &effects::layer(Layer::Splatter)}));
            return;
        }
        if (phase == AnimalPhase::Dying && event.frame >= kVomitEndFrame && vomitEmitter) {
            vomitEmitter.clear();
            return;
        }
    }
    if (event.spritePhase == SpritePhase::Ended && phase == AnimalPhase::Finish) {
        // An animation that ends during the finish goes back to idle here, and the base does not
        // hear of it.
        if (animalSprite) animalSprite->play(idleAnimation);
        return;
    }
    CircleAnimal::tessomarSprite(event);
}

}  // namespace pb
