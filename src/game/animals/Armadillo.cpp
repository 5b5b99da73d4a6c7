#include "game/animals/Armadillo.h"

#include <algorithm>
#include <array>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "sfx/ArmadilloTears.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Chunk.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// Stage n of the laugh comes once more than n thirds of the health are gone.
constexpr double kStageShare = 0.33;
constexpr int kLastStage = 3;
constexpr double kAngryDelay = 0.1, kDeadDelay = 1;

struct Eye {
    tessomar::vec2 offset;
    double rotation;
    tessomar::vec2 velocity;
    double spin;
};
const std::array<Eye, 2> kEyes = {Eye{{-5, -22}, -135, {-100, -100}, -360},
                                  Eye{{8.5, -21}, -45, {100, -100}, 360}};
const tessomar::vec2 kEyeFall{0, 150};
const tessomar::vec2 kEyeBurst{0, -20};

const ArmadilloTuning& tuning() {
    return app().config.game.armadillo;
}

}  // namespace

std::shared_ptr<Armadillo> Armadillo::create(const AnimalOptions& options) {
    auto self = make<Armadillo>();
    self->type = "armadillo";
    self->init(options);
    return self;
}

void Armadillo::init(const AnimalOptions& options) {
    BigGestureAnimal::init(options);
    hitBox.radius = tuning().hitBox.radius.value_or(0);
    tears = own(ArmadilloTears::create({}));
    updateHitBox();
    own(tessomar::ctx().bus.on<GameOver>(
        callback<Armadillo>([](Armadillo& a, const GameOver&) { a.stopHit(); })));
}

void Armadillo::show(const AnimalShowOptions& options) {
    laughPhase = 1;
    if (animalSprite) animalSprite->detach("sweat");
    BigGestureAnimal::show(options);
}

void Armadillo::updateHitBox() {
    hitBox.center = position + tuning().hitBox.position.rotate(rotation);
    if (tears && tears->alive()) tears->update({.position = position, .rotation = rotation});
    if (app().config.debug.drawBounds) hitBox.draw();
}

tessomar::obb Armadillo::hitArea() const {
    return tessomar::obb(hitBox.center, hitBox.radius * 2, hitBox.radius * 2);
}

// --- the tickle ------------------------------------------------------------------

void Armadillo::gestureContinued(Gesture& gesture) {
    auto* a = attributesOf(gesture);
    if (!a || hp <= 0 || gesture.points().size() < 2) return;
    const double dt = gesture.deltaDuration();
    // No time, no speed: a sample of a frame without duration would be infinite.
    if (dt <= 0) return;
    const auto& points = gesture.points();
    const double sample = points.back().distance(points[points.size() - 2]) / dt;
    a->time += dt;
    a->speeds.push_back(sample);
    a->speedSum += sample;
    const auto window = static_cast<std::size_t>(tuning().averageSpeedWindow);
    if (a->speeds.size() > window) {
        a->speedSum -= a->speeds.front();
        a->speeds.pop_front();
    }
    const double average = a->speedSum / static_cast<double>(a->speeds.size());
    const auto keep = sharedSelf<Armadillo>();
    if (a->time > tuning().minHitTime && average > tuning().minAverageSpeed &&
        collide(gesture.lastPoint()) && vulnerable) {
        startHit();
        if (!a->caught) {
            a->caught = true;
            catchGesture(gesture);
        }
        tickle(dt);
    } else if (beingHit) {
        stopHit();
    }
}

void Armadillo::gestureEnded(Gesture& gesture) {
    const auto keep = sharedSelf<Armadillo>();
    const auto* a = attributesOf(gesture);
    const bool caught = a && a->caught;
    // Forgotten in every case: an ended gesture is kept by no one.
    gestures.erase(gesture.id());
    if (caught) {
        stopHit();
    } else if (hp > 0) {
        gesture.removeHit(HitType::Big);
        gesture.resetType();
    }
}

void Armadillo::startHit() {
    if (beingHit || !vulnerable) return;
    beingHit = true;
    playLaugh();
}

void Armadillo::playLaugh() {
    if (animalSprite) animalSprite->play("laugh" + std::to_string(laughPhase));
    if (laughPhase == kLastStage && tears) tears->start();
}

void Armadillo::stopHit() {
    if (!beingHit) return;
    beingHit = false;
    gestureCaught = false;
    autoTickle = false;
    stopLaughSound();
    if (phase == AnimalPhase::Angry || phase == AnimalPhase::Dying) return;
    if (animalSprite) animalSprite->play(idleAnimation);
    if (tears) tears->stop();
}

void Armadillo::tickle(double amount) {
    const auto keep = sharedSelf<Armadillo>();
    hp -= amount;
    if (!hitSound || !hitSound->alive())
        hitSound = tessomar::Sound::create("armadillo_laugh",
                                           {.pan = app().gameUtils.computePan(getPosition())});
    if (hp > 0) {
        const double lost = 1 - hp / maxHp;
        if (laughPhase < kLastStage && laughPhase * kStageShare < lost) {
            ++laughPhase;
            playLaugh();
        }
        return;
    }
    stopLaughSound();
    if (!boss) {
        die();
    } else if (!killable) {
        phase = AnimalPhase::Angry;
        stopHit();
        if (animalSprite) {
            animalSprite->play("laugh3");
            animalSprite->attach("sweat");
        }
        delay = kAngryDelay;
    } else {
        effects::bossSplatters(position);
        die();
    }
}

void Armadillo::stopLaughSound() {
    if (hitSound && hitSound->alive()) hitSound->stop();
    hitSound.reset();
}

// --- death and the frame ------------------------------------------------------------

void Armadillo::die(const AnimalDieOptions& options) {
    const auto keep = sharedSelf<Armadillo>();
    stopHit();
    auto& layers = app().groups;
    for (const auto& eye : kEyes) {
        auto sprite = tessomar::Sprite::create(
            {.spriteSet = "armadillo",
             .animation = "eye",
             .display = {.group = &layers[Layer::DeadAnimals],
                         .position = position + eye.offset.rotate(rotation),
                         .rotation = eye.rotation}});
        tessomar::Chunk::create({.target = std::static_pointer_cast<platform::DisplayObject>(
                                     sprite->getDisplayObject().shared_from_this()),
                                 .associatedObject = sprite,
                                 .startVelocity = eye.velocity.rotate(rotation / 2),
                                 .acceleration = kEyeFall,
                                 .rotation = eye.spin});
    }
    effects::burst({.name = "armadilloEyeExplosion",
                    .layer = Layer::Splatter,
                    .position = position + kEyeBurst.rotate(rotation),
                    .particles = {{"bloodSplatter", {.rate = 60, .duration = 0.2}}},
                    .oneShot = true});
    if (tears) tears->start();
    if (!boss) delay = kDeadDelay;
    BigGestureAnimal::die(options);
}

void Armadillo::enterFrame(const Frame& frame) {
    const auto keep = sharedSelf<Armadillo>();
    if (!frame.paused && delay > 0) {
        delay -= frame.dt;
        if (delay <= 0) {
            delay = 0;
            if (tears) tears->stop();
            speed = std::min(speed, tuning().maxHurtHidingSpeed);
            // Dead or angry, it slides back from where it is; the base sends
            // no dead animal away, so the dead one counts as out for that.
            if (phase == AnimalPhase::Dying) phase = AnimalPhase::Idle;
            hide(true);
            if (!alive()) return;
        }
    }
    BigGestureAnimal::enterFrame(frame);
    if (!alive() || frame.paused) return;
    if (autoTickle && hp > 0) tickle(frame.dt);
}

void Armadillo::autoHit() {
    if (autoTickle) return;
    autoTickle = true;
    startHit();
}

void Armadillo::onDestroy() {
    stopLaughSound();
    hitBox.destroy();
    Animal::onDestroy();
}

}  // namespace pb
