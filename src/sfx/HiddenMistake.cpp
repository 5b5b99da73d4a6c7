#include "sfx/HiddenMistake.h"

#include "App.h"
#include "config/Hud.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Context.h"

namespace pb {

std::weak_ptr<HiddenMistake> HiddenMistake::create(const Options& o) {
    if (vibrate) tessomar::ctx().platform.vibrate();
    auto self = make<HiddenMistake>();
    const std::string set = o.lcdHandheld ? "lcd_mistake" : "mistake";
    auto& layer = effects::layer(Layer::Mistakes);
    self->hidden_ =
        self->own(tessomar::Sprite::create({.spriteSet = set,
                                            .animation = "hidden",
                                            .display = {.group = &layer, .position = o.position}}));
    self->astonishment_ = self->own(tessomar::Sprite::create(
        {.spriteSet = set,
         .animation = "astonishment",
         .display = {
             .group = &layer, .anchor = "bc", .position = o.position, .rotation = o.rotation}}));
    self->endAfter(app().config.hud.mistake.astonishmentDuration);
    self->becomeRogue();
    return self;
}

}  // namespace pb
