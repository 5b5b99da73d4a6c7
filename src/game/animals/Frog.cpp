/*
 * Follows up to two fingers on the frog and tears it when they pull far enough apart in nearly
 * opposite directions. `gestureStarted` claims the fingers, `gestureContinued` tests the pull
 * while both are down, and `gestureEnded` tests it once more when the first of the two lifts. Both
 * tests go through `pullTest`, whose vectors are passed on to `die`. The order of the two slots
 * matters, because the pull is measured from the first finger's touch-down.
 */
#include "game/animals/Frog.h"

#include <cmath>

#include "App.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "sfx/FrogHit.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

const FrogTuning& tuning() {
    return app().config.game.frog;
}

// The unsigned angle between two vectors, 0..180; nothing for a zero one.
std::optional<double> angleBetween(const tessomar::vec2& a, const tessomar::vec2& b) {
    const double la = a.length(), lb = b.length();
    if (la <= 0 || lb <= 0) return std::nullopt;
    // Rounding can push the cosine of parallel vectors just past 1, for which `acos` gives no
    // number.
    const double c = std::clamp(a.dot(b) / (la * lb), -1.0, 1.0);
    return std::acos(c) * 180 / M_PI;
}

}  // namespace

std::shared_ptr<Frog> Frog::create(const AnimalOptions& options) {
    auto self = make<Frog>();
    self->type = "frog";
    self->init(options);
    return self;
}

void Frog::init(const AnimalOptions& options) {
    Animal::init(options);
    hitBox.radius = tuning().hitBox.radius.value_or(0);
    updateHitBox();
    own(tessomar::ctx().bus.on<GestureStarted>(callback(&Frog::gestureStarted)));
}

void Frog::updateHitBox() {
    hitBox.center = position + tuning().hitBox.position.rotate(group->rotation);
    if (app().config.debug.drawBounds) hitBox.draw();
}

tessomar::obb Frog::hitArea() const {
    return tessomar::obb(hitBox.center, hitBox.radius * 2, hitBox.radius * 2);
}

// --- the fingers -------------------------------------------------------------------

void Frog::gestureStarted(const GestureStarted& event) {
    auto& g = *event.gesture;
    // `gestureCount` counts used slots, not fingers still down: after one of two fingers lifts, no
    // new one can join until the other has lifted too.
    if (hp <= 0 || !vulnerable || gestureCount >= 2 || !collide(g.firstPoint())) return;
    gestures[static_cast<std::size_t>(gestureCount)] = event.gesture;
    ++gestureCount;
    ++activeGestureCount;
    g.addListener(sharedSelf<Frog>());
    g.addHit(HitType::Dismantle);
}

int Frog::indexOf(const Gesture& gesture) const {
    // A slot whose gesture no longer exists fails to lock and cannot match.
    for (int i = 0; i < gestureCount; ++i)
        if (auto g = gestures[static_cast<std::size_t>(i)].lock(); g && g.get() == &gesture)
            return i;
    return -1;
}

std::optional<Frog::Pull> Frog::pullTest(const tessomar::vec2& firstDown,
                                         const tessomar::vec2& firstNow,
                                         const tessomar::vec2& secondNow, bool inclusive) {
    const auto& t = tuning();
    // With the first finger going from (0, 0) to (-40, 0) and the second now at (50, 0), the
    // vectors are (-40, 0) and (50, 0). Their angle is 180, so `off` is 0, and the fingers are 90
    // apart, which must exceed `minDistance`.
    const Pull pull{firstNow - firstDown, secondNow - firstDown};
    const auto theta = angleBetween(pull.a, pull.b);
    if (!theta) return std::nullopt;  // the first finger has not moved
    const double apart = firstNow.distance(secondNow);
    const double off = std::abs(180 - *theta);
    const bool holds = inclusive ? apart >= t.minDistance && off <= t.maxAngle
                                 : apart > t.minDistance && off < t.maxAngle;
    if (!holds) return std::nullopt;
    return pull;
}

void Frog::gestureContinued(Gesture&) {
    if (activeGestureCount != 2 || hp <= 0) return;
    auto first = gestures[0].lock(), second = gestures[1].lock();
    // A finger with a single point has not moved yet, so there is no pull to measure.
    if (!first || !second || first->points().size() < 2 || second->points().size() < 2) return;
    const auto pull = pullTest(first->firstPoint(), first->lastPoint(), second->lastPoint(), false);
    if (!pull) return;
    const auto keep = sharedSelf<Frog>();
    first->addKill();
    second->addKill();
    die(pull->a, pull->b);
}

void Frog::gestureEnded(Gesture& gesture) {
    const int index = indexOf(gesture);
    if (index < 0) return;
    const auto keep = sharedSelf<Frog>();
    --activeGestureCount;
    if (hp <= 0) return;
    // One finger left means that this was the first of two to lift. A finger that was alone brings
    // the count to 0 and skips the test.
    if (activeGestureCount == 1) {
        auto first = gestures[0].lock(), second = gestures[1].lock();
        if (first && second) {
            // Inclusive here: a pull exactly on the bounds, which `gestureContinued` refuses,
            // still tears the frog at the release.
            const auto pull =
                pullTest(first->firstPoint(), first->lastPoint(), second->lastPoint(), true);
            if (pull) die(pull->a, pull->b);
        }
    }
    // Torn at this release: the finger that did it is no miss.
    if (!alive() || hp <= 0) return;
    gesture.removeHit(HitType::Dismantle);
    gesture.resetType();
    if (!alive()) return;
    // The slots are cleared only when both fingers are up, which opens the next attempt.
    if (activeGestureCount == 0) {
        gestures = {};
        gestureCount = 0;
    }
}

// --- death -------------------------------------------------------------------------

void Frog::die(const tessomar::vec2& a, const tessomar::vec2& b) {
    // Set before anything is announced, so that finger events arriving during the death are turned
    // away by the health checks.
    hp = 0;
    const auto keep = sharedSelf<Frog>();
    if (lcdHandheld) {
        Animal::die();
        return;
    }
    // Taken before the base death runs, so the halves start where the frog was.
    const tessomar::vec2 at = getPosition();
    Animal::die({.noAnimation = true, .noRogue = true});
    if (!alive()) return;
    FrogHit::Options o{
        .position = at, .rotation = group->rotation, .vectors = {a, b}, .opacity = opacity};
    if (isShadow) o.tint = color;
    FrogHit::create(o);
    destroy();
}

void Frog::autoHit() {
    // Two opposite vectors, straight down and straight up, as from a perfect pull of 180 degrees.
    die({0, 10}, {0, -10});
}

void Frog::onDestroy() {
    hitBox.destroy();
    Animal::onDestroy();
}

}  // namespace pb
