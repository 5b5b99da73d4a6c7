/*
 * Turns strokes into cuts on a box-shaped animal. A detected swipe is filtered by considers,
 * tested against the hit box and then only registered as a claim on its gesture; health changes
 * later, when hit passes that gesture to cut. The auto-hit reaches the same cut with a stroke of
 * its own and no gesture. firstSwipeId and remanentTimer decide which strokes are still
 * considered.
 */
#include "game/animals/Rabbit.h"

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "sfx/SliceHit.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tessomar/Utils.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// The developer's auto-hit: a stroke of this length through the animal.
constexpr double kAutoStrokeLength = 30;
const tessomar::vec2 kAutoStrokeOffset{0, 10.5};

}  // namespace

std::shared_ptr<Rabbit> Rabbit::create(const AnimalOptions& options) {
    auto self = make<Rabbit>();
    self->type = "rabbit";
    // The team draw comes first: the hidden character is never decapitated.
    const double teamMember = options.get("teamMember", 0.0);
    if (teamMember > 0 && tessomar::ctx().platform.random() < teamMember) {
        self->spriteSet = "tavrik";
    } else if (options.get("decapitate", false)) {
        self->decapitate = true;
        self->hitBoxName = "decapitateRabbit";
    }
    // The sprite set and box name must be settled before this call, since the box's record is
    // looked up from them during init.
    self->init(options);
    return self;
}

void Rabbit::init(const AnimalOptions& options) {
    remanent = true;
    RectangleAnimal::init(options);
    // The handler is virtual, so a subclass's override receives the event through this same
    // subscription.
    own(tessomar::ctx().bus.on<SwipeDetected>(callback(&Rabbit::swipeDetected)));
}

// With the animal turned 30 degrees, a stroke at 100 gives 70, and one at 10 gives -20, bound to
// 340.
double Rabbit::frameAngle(double strokeAngle) const {
    return tessomar::Utils::bindAngle(strokeAngle - rotation);
}

// The remanent clause ignores both vulnerability and the gesture's id, so even the killing gesture
// is considered again during that time.
bool Rabbit::considers(const Gesture& gesture) const {
    return (hp > 0 && vulnerable && gesture.id() != firstSwipeId) || remanentTimer > 0;
}

void Rabbit::swipeDetected(const SwipeDetected& event) {
    auto& gesture = *event.gesture;
    if (!considers(gesture)) return;
    const auto collision = hitBox.collideLine(gesture.firstPoint(), gesture.lastPoint());
    if (!collision.collides) return;
    if (decapitate) {
        const double tolerance = app().config.game.rabbit.decapitateAngleTolerance;
        const double a = frameAngle(gesture.angle());
        using tessomar::Utils;
        // Both directions along the neck count, so a stroke is refused only when it is far from 0
        // and from 180. With a tolerance of 20, an angle of 170 passes, being 10 from 180, while
        // 90 fails both tests.
        if (Utils::getAngleDifference(a, 0) > tolerance &&
            Utils::getAngleDifference(a, 180) > tolerance) {
            tessomar::ctx().utils.print("[Rabbit] Slice angle not valid for decapitation\t" +
                                        Utils::numberText(a));
            return;
        }
    }
    gesture.registerSwipe(sharedSelf<Rabbit>(), kSwipePriority, collision);
}

void Rabbit::hit(Gesture& gesture) {
    cut(Stroke::of(gesture), &gesture);
}

// Works on a null gesture too, which skips the bookkeeping. The gesture's id and hit are recorded
// before the health check, so a stroke on a dead animal still counts as a hit. With hp 2 the first
// cut plays the hit animation, and the second takes the dying branch.
void Rabbit::cut(const Stroke& stroke, Gesture* gesture) {
    const auto keep = sharedSelf<Rabbit>();
    if (gesture) {
        firstSwipeId = gesture->id();
        gesture->addHit(HitType::Swipe);
    }
    // Dead within its remanent time: it only absorbs the stroke.
    if (hp <= 0) return;
    hp -= 1;
    detach();
    const bool dead = hp <= 0;
    if (!dead) {
        beingHit = true;
        if (animalSprite) animalSprite->play(hitAnimation);
        tessomar::Sound::create(type + "_hit", {.pan = app().gameUtils.computePan(getPosition())});
    } else {
        if (gesture) gesture->addKill();
        // Chosen before die so that the new sound set is already in place during the death.
        if (spriteSet == "fox") soundSet = "fox_slice";
        die();
        // Dying may already have destroyed it, and then no slice effect is made.
        if (!alive()) return;
    }
    SliceHit::Options o{.gesture = stroke,
                        .position = position,
                        .rotation = rotation,
                        .dead = dead,
                        .spriteSet = spriteSet,
                        .scale = scale,
                        .opacity = opacity,
                        .noBlood = lcdHandheld,
                        .lcdHandheld = lcdHandheld};
    if (isShadow) o.tint = color;
    // Dead, the effect takes the sprite over and cuts it in two.
    if (dead) o.sprite = releaseSprite();
    SliceHit::create(o);
}

void Rabbit::autoHit() {
    const tessomar::vec2 centre = position + kAutoStrokeOffset.rotate(rotation);
    // In decapitate mode the stroke lies along the animal's own horizontal, which is 0 degrees in
    // its frame.
    const double angle =
        decapitate ? rotation : static_cast<double>(tessomar::ctx().platform.randomInt(-180, 180));
    const tessomar::vec2 half = tessomar::vec2{kAutoStrokeLength / 2, 0}.rotate(angle);
    Stroke stroke = Stroke::between(centre - half, centre + half);
    stroke.angle = angle;
    cut(stroke, nullptr);
}

void Rabbit::onRemanentTimerOut() {
    // It never fades: its halves are the cut's, and its box is done catching strokes.
    destroy();
}

// The base handler runs for every event; beingHit limits the return to idle to the end of a hit. A
// subclass that needs the flag must read it before calling this, because it is cleared here.
void Rabbit::tessomarSprite(const tessomar::DisplayEvent& event) {
    if (event.spritePhase == platform::SpritePhase::Ended && beingHit) {
        beingHit = false;
        if (animalSprite) animalSprite->play(idleAnimation);
    }
    RectangleAnimal::tessomarSprite(event);
}

}  // namespace pb
