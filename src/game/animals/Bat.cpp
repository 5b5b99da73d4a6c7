#include "game/animals/Bat.h"

#include "App.h"
#include "config/Debug.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/SliceHit.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

constexpr double kAutoStrokeLength = 30;
// Where a bat leaves to: straight up, above the screen.
constexpr double kExitY = -100;
// A crossing bat aims past the right edge.
constexpr double kCrossingX = 550;
const VecRange kHalvesVelocity{{75, 75}, {150, 150}};

const BatTuning& tuning() {
    return app().config.game.bat;
}

}  // namespace

std::shared_ptr<Bat> Bat::create(const AnimalOptions& options) {
    auto self = make<Bat>();
    self->type = "bat";
    self->init(options);
    return self;
}

void Bat::init(const AnimalOptions& options) {
    const auto& t = tuning();
    FlyingAnimal::init(options, {.kind = &t,
                                 .startingPosition = &t.startingPosition,
                                 .idleTimeFactor = t.idleTimeFactor,
                                 .deathYVelocity = t.deathYVelocity});
    own(tessomar::ctx().bus.on<SwipeDetected>(callback(&Bat::swipeDetected)));
}

void Bat::show(const AnimalShowOptions& options) {
    stillTime = tuning().stillTime / (options.speed > 0 ? options.speed : 1);
    stillCountdown = stillTime;
    FlyingAnimal::show(options);
}

// --- flight ------------------------------------------------------------------------

void Bat::determineNextTarget() {
    if (goThroughScreen) {
        target = {kCrossingX, position.y};
        return;
    }
    const auto& t = tuning();
    target = drawTarget(t.targetLimits.min, t.targetLimits.max, t.minNewTargetDistance);
}

void Bat::checkForRedirection(double dt) {
    if (goThroughScreen || position.distance(target) >= tuning().recomputeDistance) return;
    stillCountdown -= dt;
    if (stillCountdown > 0) return;
    stillCountdown = stillTime;
    if (time > maxIdleTime && !app().config.debug.noEscape && !doNotHide)
        hide();
    else
        determineNextTarget();
}

void Bat::updatePosition(double dt) {
    // Each frame covers its share of the remaining way.
    velocity = target - position;
    position += velocity * dt;
    const auto& t = tuning();
    rotation = t.maxSpeed > 0 ? velocity.x / t.maxSpeed * t.maxRotation : 0;
}

void Bat::hide(bool) {
    if (phase == AnimalPhase::Waiting) {
        destroy();
        return;
    }
    hiding = true;
    target = {position.x, kExitY};
}

// --- slices --------------------------------------------------------------------------

void Bat::swipeDetected(const SwipeDetected& event) {
    auto& g = *event.gesture;
    if (hp <= 0 || !vulnerable || g.id() == lastSwipeId) return;
    const auto collision = hitBox.collideLine(g.firstPoint(), g.lastPoint());
    if (collision.collides) g.registerSwipe(sharedSelf<Bat>(), kSwipePriority, collision);
}

void Bat::cut(const Stroke& stroke, Gesture* gesture) {
    if (!alive() || hp <= 0) return;
    const auto keep = sharedSelf<Bat>();
    if (gesture) {
        lastSwipeId = gesture->id();
        gesture->addHit(HitType::Swipe);
    }
    hp -= 1;
    detach();
    const bool dead = hp <= 0;
    SliceHit::Options o{.gesture = stroke,
                        .position = position,
                        .rotation = group->rotation,
                        .dead = dead,
                        .spriteSet = "bat",
                        .velocity = velocity,
                        .velocityRange = kHalvesVelocity};
    if (!dead) {
        // The catalogue has no hit look for a bat: it flies on as it is, its
        // clock running.
        SliceHit::create(o);
        return;
    }
    if (gesture) gesture->addKill();
    tessomar::ctx().bus.send(AnimalDead{keep});
    if (!alive()) return;
    beingHit = false;
    vulnerable = false;
    phase = AnimalPhase::Dying;
    if (animalSprite) animalSprite->play("dead");
    tessomar::Sound::create("bat_death", {.pan = app().gameUtils.computePan(getPosition())});
    o.sprite = releaseSprite();
    SliceHit::create(o);
    destroy();
}

void Bat::autoHit() {
    const double angle = static_cast<double>(tessomar::ctx().platform.randomInt(-180, 180));
    const tessomar::vec2 half = tessomar::vec2{kAutoStrokeLength / 2, 0}.rotate(angle);
    Stroke stroke = Stroke::between(position - half, position + half);
    stroke.angle = angle;
    cut(stroke, nullptr);
}

}  // namespace pb
