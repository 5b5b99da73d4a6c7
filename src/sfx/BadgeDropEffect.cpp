/*
 * Shows a badge sprite whose effect holds itself alive, so callers get only a weak handle and the
 * end of the tween frees it.
 */
#include "sfx/BadgeDropEffect.h"

#include "sfx/EffectUtils.h"

namespace pb {

std::weak_ptr<BadgeDropEffect> BadgeDropEffect::create(const Options& o) {
    auto self = make<BadgeDropEffect>();
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "badge",
         .animation = "wave",
         .display = {.group = o.group ? o.group : &effects::layer(Layer::Hud),
                     .position = o.position,
                     .scale = 0.75}}));
    // Not a rogue element: it holds itself until its tween ends.
    self->holdItself();
    self->endWithTween(
        self->sprite_->getDisplayObject(),
        {.time = 250, .properties = {{"xScale", 1.25}, {"yScale", 1.25}, {"alpha", 0}}});
    // Converted to a weak handle: without holdItself() the effect would die on return.
    return self;
}

}  // namespace pb
