#include "game/animals/Raccoon.h"

#include "App.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {

constexpr double kAutoStrokeLength = 30;

double drawDirection() {
    return static_cast<double>(tessomar::ctx().platform.randomInt(0, 359));
}

}  // namespace

std::shared_ptr<Raccoon> Raccoon::create(const AnimalOptions& options) {
    auto self = make<Raccoon>();
    self->type = "raccoon";
    auto& fw = tessomar::ctx();
    self->direction = drawDirection();
    if (options.has("movingArrowSpeed")) {
        const auto range = options.get("movingArrowSpeed", nlohmann::json());
        tessomar::Range r;
        if (range.is_number()) {
            r = tessomar::Range(range.get<double>());
        } else if (range.is_array() && range.size() == 2 && range[0].is_number() &&
                   range[1].is_number()) {
            r = tessomar::Range(range[0].get<double>(), range[1].get<double>());
        } else {
            fw.utils.softError("[Raccoon] movingArrowSpeed must be a number or [min, max], not " +
                               range.dump());
        }
        if (r != tessomar::Range()) {
            const double sign = fw.platform.random() < 0.5 ? -1 : 1;
            self->movingArrowSpeed = sign * fw.utils.extractValue(r);
        }
    }
    self->hideOnCounter = options.get("hideOnCounter", false);
    self->superRaccoon = options.get("superRaccoon", false);
    if (self->superRaccoon) self->idleAnimation = "counter";
    // The rabbit's own set-up, without its team draw or decapitation.
    self->init(options);
    if (self->animalSprite) {
        self->arrow = self->animalSprite->attach("arrow");
        if (self->superRaccoon) {
            self->skull = self->animalSprite->attach("skull");
            if (self->skull) self->skull->setOpacity(0);
        }
    }
    self->pointArrow();
    return self;
}

void Raccoon::pointArrow() {
    // The arrow is drawn pointing down the image, which is 90 degrees.
    if (arrow && arrow->alive()) arrow->setRotation(direction - 90);
}

bool Raccoon::followsArrow(double strokeAngle) const {
    const double tolerance = app().config.game.raccoon.angularTolerance;
    return tessomar::Utils::getAngleDifference(frameAngle(strokeAngle), direction) < tolerance / 2;
}

void Raccoon::swipeDetected(const SwipeDetected& event) {
    auto& gesture = *event.gesture;
    if (!considers(gesture)) return;
    const auto collision = hitBox.collideLine(gesture.firstPoint(), gesture.lastPoint());
    if (!collision.collides) return;
    validSwipe = followsArrow(gesture.angle());
    // A wrong stroke while it still comes out, in its first second, is forgiven.
    if (!validSwipe && phase == AnimalPhase::Showing &&
        time < app().config.game.raccoon.ignoreErrorsDuration)
        return;
    gesture.registerSwipe(sharedSelf<Raccoon>(), validSwipe ? kSwipePriority : kMissedSwipePriority,
                          collision);
}

void Raccoon::hit(Gesture& gesture) {
    const auto keep = sharedSelf<Raccoon>();
    if (validSwipe) {
        Rabbit::hit(gesture);
        if (!alive() || !superRaccoon || hp <= 0) return;
        // Out of reach, skull showing, until its hit animation ends.
        if (arrow) arrow->setOpacity(0);
        if (skull) skull->setOpacity(1);
        vulnerable = false;
    } else if (!gesture.hasHitsForType(HitType::Big)) {
        mistakeHit(gesture);
    } else {
        // A stroke out of a tickle or circle: the gesture decides at its end.
        gesture.registerPotentialMistake(keep, kMissedSwipePriority);
    }
}

void Raccoon::mistakeHit(Gesture& gesture) {
    const auto keep = sharedSelf<Raccoon>();
    // The gesture reports no miss of its own.
    gesture.addHit(HitType::Swipe);
    // Dead (its sprite is the cut's): the stroke is absorbed silently.
    if (!animalSprite) return;
    // The counter cuts a running hit animation short, whose end would never come.
    beingHit = false;
    animalSprite->play("counter");
    if (!lcdHandheld)
        tessomar::Sound::create("raccoon_miss", {.pan = app().gameUtils.computePan(getPosition())});
    tessomar::ctx().bus.send(
        GestureMissed{std::static_pointer_cast<Gesture>(gesture.shared_from_this()), true});
    if (alive() && hideOnCounter) hide();
}

void Raccoon::autoHit() {
    // Always along the arrow.
    const double angle = direction + rotation;
    const tessomar::vec2 half = tessomar::vec2{kAutoStrokeLength / 2, 0}.rotate(angle);
    Stroke stroke = Stroke::between(position - half, position + half);
    stroke.angle = angle;
    cut(stroke, nullptr);
}

void Raccoon::enterFrame(const Frame& frame) {
    if (movingArrowSpeed && !frame.paused && alive()) {
        direction = tessomar::Utils::bindAngle(direction + *movingArrowSpeed * frame.dt);
        pointArrow();
    }
    Rabbit::enterFrame(frame);
}

void Raccoon::tessomarSprite(const tessomar::DisplayEvent& event) {
    if (event.spritePhase == platform::SpritePhase::Ended && beingHit && superRaccoon && hp > 0) {
        // Recovered: a new way to be cut, and open to it again.
        direction = drawDirection();
        pointArrow();
        if (arrow) arrow->setOpacity(1);
        if (skull) skull->setOpacity(0);
        vulnerable = true;
    }
    Rabbit::tessomarSprite(event);
}

}  // namespace pb
