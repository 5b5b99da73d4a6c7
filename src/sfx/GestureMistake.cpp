/*
 * Puts one owned sprite on the mistakes layer and hands it to a tween whose end is also the end of
 * the effect.
 */
#include "sfx/GestureMistake.h"

#include <cmath>

#include "App.h"
#include "config/Hud.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Context.h"
#include "tessomar/Sound.h"

namespace pb {

std::weak_ptr<GestureMistake> GestureMistake::create(const Options& o) {
    const auto& mistake = app().config.hud.mistake;
    if (vibrate) tessomar::ctx().platform.vibrate();
    auto self = make<GestureMistake>();
    // The configured bounds may be fractional, so they are rounded to whole numbers before the
    // draw.
    const long turn =
        effects::randomInt(std::lround(mistake.rotation.low), std::lround(mistake.rotation.high));
    self->sprite_ =
        self->own(tessomar::Sprite::create({.spriteSet = o.lcdHandheld ? "lcd_mistake" : "mistake",
                                            .animation = "gesture",
                                            .display = {.group = &effects::layer(Layer::Mistakes),
                                                        .position = o.position,
                                                        .rotation = static_cast<double>(turn)}}));
    // Stays empty in the handheld look: the tween then changes nothing and only measures how long
    // the mark stands.
    std::vector<platform::TweenProperty> change;
    if (o.lcdHandheld) {
        tessomar::Sound::create("lcd_mistake");
    } else {
        const auto to = o.position + mistake.offset;
        change = {{"x", to.x}, {"y", to.y}, {"alpha", 0}};
    }
    // The configured time is in seconds and the tween takes milliseconds, so 0.5 would become 500.
    self->endWithTween(self->sprite_->getDisplayObject(),
                       {.time = mistake.animationTime * 1000, .properties = change});
    self->becomeRogue();
    return self;
}

}  // namespace pb
