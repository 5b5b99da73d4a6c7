/*
 * Plays a flower's destroy animation and ends the effect with it.
 */
#include "sfx/DestroyedFlower.h"

#include "sfx/EffectUtils.h"

namespace pb {

std::weak_ptr<DestroyedFlower> DestroyedFlower::create(const Options& o) {
    auto self = make<DestroyedFlower>();
    self->sprite_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "flower",
         .animation = "destroy",
         .display = {.group = o.group ? o.group : &effects::layer(Layer::Attachments),
                     .position = o.position}}));
    effects::endWithAnimation(*self->sprite_, self);
    // From here the tracker owns the effect; the caller's weak handle would not keep it.
    self->becomeRogue();
    return self;
}

}  // namespace pb
