/*
 * Carries a flyer from creation to its end. `init` copies the options and builds the group, the
 * hidden sprite and its listener; `show` then places it and settles the first target. From there
 * `enterFrame` lets the kind's hooks steer and move it, copies the result to the group and the hit
 * box, and tests for an escape. It ends through `leaveIfOut` or through `die`, and both finish in
 * `destroy`. Bus listeners may destroy the flyer during an announcement, so such steps hold a
 * shared pointer to it and check `alive()` again afterwards.
 */
#include "game/animals/FlyingAnimal.h"

#include <algorithm>

#include "App.h"
#include "config/Debug.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/AnimalSprites.h"
#include "sfx/Glitch.h"
#include "tessomar/Chunk.h"
#include "tessomar/Context.h"
#include "tessomar/Range.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// Seconds until the first automatic hit, drawn anew for each flyer in `show`; the constant below
// is the gap between the later ones.
const tessomar::Range kFirstAutoHit{1.25, 2.5};
constexpr double kLaterAutoHits = 0.15;
// The spawn pitch from the top of the entry heights to the bottom.
constexpr double kHighPitch = 1.15, kLowPitch = 0.9;
// Where the escape marker goes: inside the top edge, or at the right edge.
constexpr double kTopMarkerMargin = 26, kRightMarkerMargin = 5;

}  // namespace

void FlyingAnimal::init(const AnimalOptions& o, const Flight& flight) {
    flight_ = flight;
    flying = true;
    vulnerable = true;
    hp = maxHp = o.health;
    points = o.points.value_or(0);
    noAutoHit = o.noAutoHit;
    doNotHide = o.doNotHide;
    goThroughScreen = o.get("goThroughScreen", false);
    // A crossing flyer counts as leaving from the start, so `enterFrame` skips
    // `checkForRedirection` and tests for the exit in each frame.
    hiding = goThroughScreen;
    if (o.has("target")) {
        // Anything but exactly two numbers is reported and leaves `nextTarget` unset, so `show`
        // falls back on `determineNextTarget`.
        const auto& t = o.extra["target"];
        if (t.is_array() && t.size() == 2 && t[0].is_number() && t[1].is_number())
            nextTarget = tessomar::vec2{t[0].get<double>(), t[1].get<double>()};
        else
            tessomar::ctx().utils.softError("[Animal] " + type +
                                            ": the option \"target\" is not a point [x, y]");
    }
    if (flight.kind) hitBoxOffset = flight.kind->hitBox;
    group = own(platform::Group::create());
    app().groups[Layer::Birds].insert(group);
    std::optional<tessomar::Anchor> anchor;
    if (flight.kind && flight.kind->anchor) anchor = flight.kind->anchor->display();
    // The sprite stays invisible until `show`, because the flyer has no proper place before that.
    own(animalSprite, tessomar::Sprite::create(
                          {.spriteSet = type,
                           .animation = "idle",
                           .display = {.group = group.get(), .anchor = anchor, .visible = false}}));
    animalSprites::dress(*animalSprite, *group, o, attachment, glitch);
    if (glitch) own(glitch);
    // The tint is kept in `color` as well as set on the sprite, since `die` needs it again for the
    // corpse.
    if (o.shadow) {
        color = {0, 0, 0, 255};
        animalSprite->setColor(color);
    }
    spriteListener_ = animalSprite->addEventListener(
        "tessomarSprite", callback<FlyingAnimal>([](FlyingAnimal& a, tessomar::DisplayEvent& e) {
            a.tessomarSprite(e);
            return false;
        }));
    // The size is fixed here; `updateHitBox` changes only the centre and the rotation.
    hitBox = tessomar::obb(position, hitBoxOffset.width, hitBoxOffset.height);
}

void FlyingAnimal::show(const AnimalShowOptions& o) {
    auto& fw = tessomar::ctx();
    phase = AnimalPhase::Showing;
    if (o.position) position = *o.position;
    const double speed = o.speed > 0 ? o.speed : 1;
    // A faster flyer stays for less time: speed 2 halves the idle time. A speed of zero or less
    // counts as 1, which also keeps the divisor positive.
    maxIdleTime = flight_.idleTimeFactor * app().config.game.animals.idleTime / speed;
    autoHitDelay = fw.utils.extractValue(kFirstAutoHit);
    group->x = position.x;
    group->y = position.y;
    animalSprite->show();
    if (glitch) glitch->start();
    // Linear from 1.15 at `y.low` to 0.9 at `y.high`, so a start halfway down gives 1.025. With
    // equal bounds the division would be by zero, and the pitch keeps its former value.
    if (const auto* start = flight_.startingPosition; start && start->y.high != start->y.low)
        pitch = kHighPitch + (kLowPitch - kHighPitch) * (position.y - start->y.low) /
                                 (start->y.high - start->y.low);
    tessomar::Sound::create(type + "_spawn", {.pan = app().gameUtils.computePan(getPosition()),
                                              .pitch = tessomar::Range(pitch)});
    if (nextTarget) {
        target = *nextTarget;
        nextTarget.reset();
    } else {
        determineNextTarget();
    }
    // The position may have changed since `init`, so the box must follow before a touch is tested
    // against it.
    updateHitBox();
}

void FlyingAnimal::enterFrame(const Frame& frame) {
    if (frame.paused || hp <= 0 || !alive()) return;
    // The kind's hooks and the announcements below can destroy the flyer; this reference keeps its
    // members valid until the method returns.
    const auto keep = sharedSelf<FlyingAnimal>();
    const double dt = frame.dt;
    // Only the clock stops during a hit animation; the movement below goes on.
    if (!beingHit) time += dt;
    if (!hiding) checkForRedirection(dt);
    if (!alive()) return;
    // The position has to be final before it is copied to the group and the box, and before the
    // exit test reads it.
    updatePosition(dt);
    group->x = position.x;
    group->y = position.y;
    group->rotation = rotation;
    updateHitBox();
    if (hiding) leaveIfOut();
    if (!alive()) return;
    if (app().config.debug.autoHit && !noAutoHit) {
        realTime += dt;
        if (realTime >= autoHitDelay) {
            // The threshold moves on instead of the clock being reset: after a first delay of 2 s,
            // the hits fall due at 2, 2.15 and 2.3 s. Each frame gives at most one, so a long
            // frame is made up for in the next ones.
            autoHitDelay += kLaterAutoHits;
            autoHit();
        }
    }
}

// Half the sprite's size is added to the edge: with a width of 40, a crossing flyer leaves once x
// is more than 20 past the right edge. Without a sprite the edge itself counts.
void FlyingAnimal::leaveIfOut() {
    const double halfW = animalSprite ? animalSprite->getDisplayObject().width() / 2 : 0;
    const double halfH = animalSprite ? animalSprite->getDisplayObject().height() / 2 : 0;
    const double w = platform::kContentWidth;
    tessomar::vec2 marker;
    double markerRotation = 0;
    if (goThroughScreen) {
        if (position.x <= w + halfW) return;
        marker = {w - kRightMarkerMargin, position.y};
        markerRotation = -90;
    } else {
        if (position.y >= -halfH) return;
        // The flyer may be beyond a side when it leaves at the top, so x is clamped: -30 becomes
        // 26.
        marker = {std::clamp(position.x, kTopMarkerMargin, w - kTopMarkerMargin), kTopMarkerMargin};
        markerRotation = 180;
    }
    const auto keep = sharedSelf<FlyingAnimal>();
    tessomar::ctx().bus.send(AnimalHidden{keep, nullptr, marker, markerRotation});
    // A listener may have destroyed it already during the announcement.
    if (alive()) destroy();
}

tessomar::vec2 FlyingAnimal::drawTarget(const tessomar::vec2& min, const tessomar::vec2& max,
                                        double distance) const {
    auto& platform = tessomar::ctx().platform;
    tessomar::vec2 point = position;
    // Each draw asks a little less, so the search always ends.
    for (int i = 0; i < 1000; ++i) {
        // From a distance of 100 the first draw must be farther than 95 and the second farther
        // than 90.25. Should all 1000 draws fail, the last point is returned although it is too
        // near.
        distance *= 0.95;
        point = {min.x + (max.x - min.x) * platform.random(),
                 min.y + (max.y - min.y) * platform.random()};
        if (point.distance(position) > distance) break;
    }
    return point;
}

void FlyingAnimal::updateHitBox() {
    hitBox.rotation = rotation;
    // The offset turns with the body, so an off-centre box stays over the same part of the sprite.
    hitBox.center = position + hitBoxOffset.position.rotate(rotation);
    if (app().config.debug.drawBounds) hitBox.draw();
}

tessomar::vec2 FlyingAnimal::getPosition() const {
    // Once the sprite is gone or handed over, the logical position stands in for its world
    // coordinates.
    if (animalSprite && animalSprite->alive()) return animalSprite->getWorldCoordinates();
    return position;
}

void FlyingAnimal::detach() {
    animalSprites::dropAttachment(animalSprite.get(), attachment);
}

std::shared_ptr<tessomar::Sprite> FlyingAnimal::releaseSprite() {
    return animalSprites::handOver(animalSprite, spriteListener_);
}

void FlyingAnimal::die(const AnimalDieOptions&) {
    const auto keep = sharedSelf<FlyingAnimal>();
    tessomar::ctx().bus.send(AnimalDead{keep});
    // If a listener destroyed the flyer, neither the sound nor the corpse follows.
    if (!alive()) return;
    beingHit = false;
    vulnerable = false;
    phase = AnimalPhase::Dying;
    tessomar::Sound::create(type + "_death", {.pan = app().gameUtils.computePan(getPosition()),
                                              .pitch = tessomar::Range(pitch)});
    // The corpse falls as debris; the flyer itself is gone at once.
    auto corpse = tessomar::Sprite::create({.spriteSet = type,
                                            .animation = "dead",
                                            .display = {.group = &app().groups[Layer::DeadAnimals],
                                                        .position = position,
                                                        .rotation = rotation,
                                                        .color = color}});
    // The corpse keeps the horizontal speed of the flight, while the vertical speed comes from the
    // kind's record. It is a separate sprite, so destroying the flyer does not take it away.
    tessomar::Chunk::create({.target = std::static_pointer_cast<platform::DisplayObject>(
                                 corpse->getDisplayObject().shared_from_this()),
                             .associatedObject = corpse,
                             .startVelocity = {velocity.x, flight_.deathYVelocity},
                             .acceleration = app().config.game.bird.deathAcceleration});
    destroy();
}

void FlyingAnimal::tessomarSprite(const tessomar::DisplayEvent& e) {
    // Ends of other animations are ignored; clearing `beingHit` lets the idle clock run again.
    if (e.spritePhase == platform::SpritePhase::Ended && beingHit) {
        beingHit = false;
        if (animalSprite) animalSprite->play("idle");
    }
}

void FlyingAnimal::onDestroy() {
    const auto keep = sharedSelf<FlyingAnimal>();
    tessomar::ctx().bus.send(AnimalDestroyed{keep});
    hitBox.destroy();
    AnimalInterface::onDestroy();
}

}  // namespace pb
