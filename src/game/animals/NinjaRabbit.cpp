/*
 * Moves thrown projectiles by simple ballistics and settles what a slice does to them. Each waits
 * out its delay, then `enterFrame` integrates speed, place and spin until it falls out at the
 * bottom. A sliced rabbit gives its sprite to the cut effect and ends at once, announced as dead
 * and then as destroyed; one that falls out is only announced as destroyed. The porcupine shares
 * the flight but answers a slice with a mistake and stays in the air.
 */
#include "game/animals/NinjaRabbit.h"

#include "App.h"
#include "config/Debug.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "sfx/SliceHit.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "utils/GameUtils.h"

namespace pb {

namespace {

// Below this line (plus its own height) a falling projectile is gone.
constexpr double kBottom = 200;

}  // namespace

std::shared_ptr<NinjaRabbit> NinjaRabbit::create(const Options& options) {
    auto self = make<NinjaRabbit>();
    self->type = "rabbit";
    self->init(options);
    return self;
}

std::shared_ptr<NinjaPorcupine> NinjaPorcupine::create(const Options& options) {
    auto self = make<NinjaPorcupine>();
    self->type = "porcupine";
    // Must be set before `init`, which looks up the box and the anchor by this name.
    self->hitBoxName = "ninjaPorcupine";
    self->init(options);
    return self;
}

void NinjaRabbit::init(const Options& o) {
    position = o.position;
    velocity = o.velocity;
    gravity = o.gravity;
    rotationSpeed = o.rotationSpeed;
    delay = o.delay;
    vulnerable = true;
    flying = true;
    std::optional<tessomar::Anchor> anchor;
    // Without a record for the name, the box offset keeps its defaults and the sprite gets no
    // anchor.
    if (const AnimalKind* kind = app().config.game.kind(hitBoxName)) {
        hitBoxOffset = kind->hitBox;
        if (kind->anchor) anchor = kind->anchor->display();
    }
    rotation = static_cast<double>(tessomar::ctx().platform.randomInt(0, 360));
    own(sprite, tessomar::Sprite::create({.spriteSet = type,
                                          .animation = "idle",
                                          .display = {.group = &app().groups[Layer::Birds],
                                                      .anchor = anchor,
                                                      .position = position,
                                                      .rotation = rotation}}));
    hitBox = tessomar::obb(position, hitBoxOffset.width, hitBoxOffset.height);
    // Adds the offset and the random starting angle, which the constructor above was not given.
    updateHitBox();
}

void NinjaRabbit::updateHitBox() {
    hitBox.rotation = rotation;
    hitBox.center = position + hitBoxOffset.position.rotate(rotation);
    if (app().config.debug.drawBounds) hitBox.draw();
}

void NinjaRabbit::enterFrame(const Frame& frame) {
    if (frame.paused || !alive()) return;
    const double dt = frame.dt;
    // The frame that uses up the delay does not move it either: with 0.03 s left and frames of
    // 0.02 s, it waits for two frames and moves in the third.
    if (delay > 0) {
        delay -= dt;
        return;
    }
    // The speed is updated first and the new value moves it: from -300 with gravity 600 and a
    // frame of 0.1 s it becomes -240, a step of -24.
    velocity += gravity * dt;
    position += velocity * dt;
    rotation += rotationSpeed * dt;
    if (sprite) {
        sprite->setPosition(position);
        sprite->setRotation(rotation);
    }
    updateHitBox();
    const double height = sprite ? sprite->getDisplayObject().height() : 0;
    // It starts below the screen, so the test must wait until it is falling; otherwise it could
    // vanish at the throw. With a height of 30 it goes once y passes 230.
    if (velocity.y > 0 && position.y > kBottom + height) destroy();
}

void NinjaRabbit::hit(const Stroke& slice) {
    // The slot is empty after the first cut, so a further slice during the announcement does
    // nothing.
    if (!alive() || !sprite) return;
    const auto keep = sharedSelf<NinjaRabbit>();
    hp = 0;
    sprite->play("dead");
    tessomar::Sound::create("rabbit_death", {.pan = app().gameUtils.computePan(position)});
    // `release` empties the slot: the sprite now belongs to the effect and outlives the rabbit.
    SliceHit::create({.gesture = slice,
                      .position = position,
                      .rotation = rotation,
                      .dead = true,
                      .sprite = sprite.release(),
                      .spriteSet = "rabbit",
                      .velocity = velocity});
    tessomar::ctx().bus.send(AnimalDead{keep});
    if (alive()) destroy();
}

void NinjaPorcupine::hit(const Stroke&) {
    if (!stillAlive || !alive()) return;
    // Cleared before the mistake is sent, so further slices cost nothing. The object itself lives
    // on until it falls out.
    stillAlive = false;
    tessomar::Sound::create("porcupine_laugh", {.pan = app().gameUtils.computePan(position)});
    if (sprite) sprite->play("hit");
    tessomar::ctx().bus.send(Mistake{.type = MistakeType::Porcupine});
}

void NinjaRabbit::onDestroy() {
    const auto keep = sharedSelf<NinjaRabbit>();
    tessomar::ctx().bus.send(AnimalDestroyed{keep});
    hitBox.destroy();
    AnimalInterface::onDestroy();
}

}  // namespace pb
