#include "game/items/RockingSprite.h"

#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

std::shared_ptr<RockingSprite> RockingSprite::create(const Options& o) {
    auto self = make<RockingSprite>();
    self->super(o.sprite);
    self->amplitude = o.rotationAngle / 2;
    self->period_ = o.rotationPeriod;
    self->goingRight = tessomar::ctx().platform.random() < 0.5;
    // The first swing starts at the far side; a rotation option is replaced.
    self->setRotation(self->goingRight ? -self->amplitude : self->amplitude);
    self->swing();
    return self;
}

void RockingSprite::swing() {
    // One endless swing from side to side: its legs run on one platform tween.
    tween_ = own(tnt::newTransition(
        getDisplayObject(),
        {.time = period_ * 1000,
         .properties = {{"rotation", goingRight ? amplitude : -amplitude}},
         .transition = platform::easing::inOutQuad,
         .onComplete = callback<RockingSprite>(
             [](RockingSprite& self, const platform::TweenTarget&, const tnt::TransitionInfo&) {
                 self.rotation_ = self.goingRight ? self.amplitude : -self.amplitude;
                 self.goingRight = !self.goingRight;
             }),
         .cycle = 0,
         .backAndForth = true}));
}

}  // namespace pb
