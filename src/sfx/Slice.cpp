/*
 * Shows the trail of a slice as one sprite, placed at the middle of the stroke and turned to its
 * angle.
 */
#include "sfx/Slice.h"

#include "sfx/EffectUtils.h"

namespace pb {

std::weak_ptr<Slice> Slice::create(const Options& o) {
    auto self = make<Slice>();
    self->sprite_ =
        self->own(tessomar::Sprite::create({.spriteSet = "slice",
                                            .animation = "valid",
                                            .display = {.group = &effects::layer(Layer::Gestures),
                                                        .position = o.gesture.middle(),
                                                        .rotation = o.gesture.angle}}));
    // The effect has no clock of its own: the end of the sprite's animation is what ends it.
    effects::endWithAnimation(*self->sprite_, self);
    self->becomeRogue();
    return self;
}

}  // namespace pb
