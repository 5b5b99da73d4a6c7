/*
 * Runs a thrown piece of debris from its options to its end. Creation copies the options into a
 * new chunk and registers it as a rogue; each frame then ages it, moves the target, fades it and
 * checks the screen bounds. Running out of lifetime, opacity or screen leads to destroy, whose
 * hook withdraws the registration and disposes of the display object.
 */
#include "tessomar/Chunk.h"

#include "tessomar/Context.h"

namespace tessomar {

std::shared_ptr<Chunk> Chunk::create(const Options& o) {
    auto self = make<Chunk>();
    self->target = o.target;
    self->associatedObject = o.associatedObject;
    self->velocity = o.startVelocity;
    self->acceleration = o.acceleration;
    self->rotation = o.rotation;
    self->lifetime = o.lifetime;
    self->fade = o.fade;
    self->autoRotate = o.autoRotate;
    self->userdata = o.userdata;
    self->pausable = o.pausable;
    self->registerAsRogue();
    return self;
}

void Chunk::enterFrame(const Frame& frame) {
    if (frame.paused && pausable) return;
    duration += frame.dt;
    if (lifetime && duration >= *lifetime) {
        destroy();
        return;
    }
    // Velocity changes before position, so the move already uses this frame's speed: from rest,
    // acceleration 10 and dt 0.1 give speed 1 and a step of 0.1.
    velocity += acceleration * frame.dt;
    if (target) {
        target->x += velocity.x * frame.dt;
        target->y += velocity.y * frame.dt;
        if (autoRotate)
            target->rotation = 90 - velocity.angle();
        else
            target->rotation += rotation * frame.dt;
    }
    if (fade) {
        // With a fade of 2 seconds, a duration of 0.5 gives an opacity of 0.75.
        const double alpha = 1 - duration / *fade;
        if (alpha <= 0) {
            destroy();
            return;
        }
        if (target) target->alpha = alpha;
    }
    if (offScreen()) destroy();
}

// Edges count as inside; the sides leave room for one and a half widths.
bool Chunk::offScreen() const {
    if (!target) return false;
    const double w = target->width(), h = target->height();
    const double x = target->x, y = target->y;
    return x < -1.5 * w || x > platform::kContentWidth + 1.5 * w || y < -h ||
           y > platform::kContentHeight + h;
}

void Chunk::onDestroy() {
    withdrawAsRogue();
    if (associatedObject && associatedObject->alive())
        associatedObject->destroy();
    else if (target)
        target->removeSelf();
    associatedObject.reset();
    target.reset();
    RogueElement::onDestroy();
}

}  // namespace tessomar
