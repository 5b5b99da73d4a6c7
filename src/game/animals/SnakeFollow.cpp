/*
 * Turns health into a countdown that runs only while a held finger points where the eyes look.
 * Gesture callbacks keep `angle` up to date for a single finger, and enterFrame() compares it with
 * `eyesRotation`, takes the health and then swings the eyes on. `gestureCaught`, `heldGesture` and
 * `angle` are set together and cleared together, and without them the frame does nothing, so the
 * eyes rest until a finger is down.
 */
#include "game/animals/SnakeFollow.h"

#include "App.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

// A finger within this many degrees of the eyes follows them.
constexpr double kFollowTolerance = 90;
const tessomar::Range kChangeDirectionDelay{0.1, 1};
const tessomar::vec2 kCheckPosition{60, 90};
constexpr double kShadowOpacity = 0.75;

}  // namespace

std::shared_ptr<SnakeFollow> SnakeFollow::create(const AnimalOptions& options) {
    // The caller's options stay as they are; the copy forces `boss`, which die() needs to fade the
    // shadow.
    AnimalOptions o = options;
    o.boss = true;
    auto self = make<SnakeFollow>();
    self->type = "snake";
    self->init(o);
    auto& fw = tessomar::ctx();
    self->direction = fw.platform.random() < 0.5 ? 1 : -1;
    self->drawChangeDirectionTimer();
    self->position = kPosition;
    // Placed straight into the idle phase without a show(), so there is no slide in. The position
    // must be set before the group and the hit box are updated from it.
    self->phase = AnimalPhase::Idle;
    self->vulnerable = true;
    self->updateGroup();
    self->updateHitBox();
    if (auto g = self->deadBossGroup.lock()) g->insert(self->group);
    if (self->shadow) {
        self->shadow->setOpacity(kShadowOpacity);
        self->shadow->setScale(1);
    }
    if (self->animalSprite) {
        // The hit animation and the open eyes are set by hand, as no startHit() runs here.
        self->animalSprite->play(self->hitAnimation);
        self->animalSprite->show();
    }
    if (self->eyesSprite) self->eyesSprite->show();
    self->setEyesRotation(self->eyesRotation);
    self->check = self->own(tessomar::Sprite::create(
        {.spriteSet = "check",
         .animation = "success",
         .display = {
             .group = &app().groups[Layer::Hud], .position = kCheckPosition, .visible = false}}));
    return self;
}

void SnakeFollow::drawChangeDirectionTimer() {
    changeDirectionTimer = tessomar::ctx().utils.extractValue(kChangeDirectionDelay);
}

// --- the held finger -------------------------------------------------------------------

void SnakeFollow::gestureStarted(Gesture& gesture) {
    gesture.addHit(HitType::Big);
    // Behind the hit above, so a second finger is still credited but cannot take over from the
    // first.
    if (hp <= 0 || gestureCaught) return;
    gestureCaught = true;
    heldGesture = std::static_pointer_cast<Gesture>(gesture.shared_from_this());
    gesture.addListener(sharedSelf<SnakeFollow>());
    // Taken at once, so the next frame can already judge the finger even if it never moves.
    takeAngle(gesture);
}

void SnakeFollow::takeAngle(const Gesture& gesture) {
    angle = (gesture.lastPoint() - hitBox.center).angle();
}

void SnakeFollow::gestureContinued(Gesture& gesture) {
    // Compared by identity: the weak pointer gives null once the gesture is gone, which matches no
    // gesture.
    if (heldGesture.lock().get() == &gesture) takeAngle(gesture);
}

void SnakeFollow::gestureEnded(Gesture& gesture) {
    if (heldGesture.lock().get() != &gesture) return;
    heldGesture.reset();
    gestureCaught = false;
    angle.reset();
    // Hidden here because enterFrame() returns early without an angle and would leave the mark
    // standing.
    if (check) check->hide();
}

bool SnakeFollow::following() const {
    // The limit itself does not count: a finger exactly 90 degrees off is not following.
    return angle && tessomar::Utils::getAngleDifference(*angle, eyesRotation) < kFollowTolerance;
}

// --- the frame ----------------------------------------------------------------------------

void SnakeFollow::enterFrame(const Frame& frame) {
    if (frame.paused || !alive() || hp <= 0 || !gestureCaught || !angle) return;
    const auto keep = sharedSelf<SnakeFollow>();
    const double dt = frame.dt;
    const bool follows = following();
    if (follows) {
        hp -= dt;
        if (hp <= 0) {
            // Must come before die(): in any other phase Snake::die() would send this boss into
            // its dizzy retreat instead of killing it.
            phase = AnimalPhase::Finish;
            if (eyesSprite) eyesSprite->hide();
            if (check) check->hide();
            die({.noRogue = true});
            return;
        }
        // Linear in the health lost: with 5 of 10 left it is 180 + 180 * 0.5 = 270 degrees per
        // second. It changes only while following, so a lost finger does not slow the eyes.
        rotationSpeed = kSlowestTurn + (kFastestTurn - kSlowestTurn) * (1 - hp / maxHp);
    }
    if (check) check->setVisible(follows);
    changeDirectionTimer -= dt;
    if (changeDirectionTimer <= 0) {
        drawChangeDirectionTimer();
        direction = -direction;
    }
    // Turned after the judgement, so the finger is measured against the eyes as the player last
    // saw them.
    eyesRotation += direction * rotationSpeed * dt;
    setEyesRotation(eyesRotation);
}

}  // namespace pb
