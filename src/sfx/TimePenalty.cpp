/*
 * Floats a time change over the HUD as a text that one tween moves, fades and finally ends.
 */
#include "sfx/TimePenalty.h"

#include "sfx/EffectUtils.h"
#include "tessomar/Utils.h"

namespace pb {

namespace {
const tessomar::vec2 kPlace{55, 24};
}

std::string TimePenalty::label(double time) {
    // Only the plus has to be added, since a negative number brings its own sign: 2 gives "+2", -1
    // gives "-1" and 0 stays "0".
    const auto number = tessomar::Utils::numberText(time);
    return time > 0 ? "+" + number : number;
}

std::weak_ptr<TimePenalty> TimePenalty::create(const Options& o) {
    auto self = make<TimePenalty>();
    self->text_ = self->own(WoodText::create({.style = o.time > 0 ? "red" : "green",
                                              .text = label(o.time),
                                              .group = &effects::layer(Layer::Hud),
                                              .position = kPlace,
                                              .anchor = "cl"}));
    // The end lies up to 10 to either side and 15 to 30 lower, so labels shown close together
    // drift apart.
    const tessomar::vec2 to =
        kPlace + tessomar::vec2{effects::randomReal(-10, 10), effects::randomReal(15, 30)};
    self->endWithTween(self->text_->getDisplayGroup(),
                       {.time = 2000, .properties = {{"x", to.x}, {"y", to.y}, {"alpha", 0}}});
    self->becomeRogue();
    return self;
}

}  // namespace pb
