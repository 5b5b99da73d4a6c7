/*
 * Shows a heat value as the level of a masked sprite laid over an empty tube. setValue moves just
 * the mask; overheat adds the rattle, sign and glow above the threshold, and cooldown sets the
 * level and removes them. The tubes and sign sit in one group, which setVisibility slides in and
 * out, while the vignette is handled apart from it.
 */
#include "hud/Thermometer.h"

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "config/Paths.h"
#include "hud/Vignette.h"
#include "platform/Assets.h"
#include "tnt/Tnt.h"

namespace pb {

namespace {

using tessomar::vec2;

// Where the cut's edge leaves the liquid: the bulb when cold, the column's
// top when overheated.
constexpr double kColdLevel = 12;
// The mask's y is 12 - 37 * value: 12 when cold, -6.5 at half and -25 at full heat.
constexpr double kLevelRise = 37;

}  // namespace

std::shared_ptr<Thermometer> Thermometer::create(const Options& o) {
    auto self = make<Thermometer>();
    auto& a = app();
    // Kept as the resting angle: overheat swings around it and cooldown returns to it.
    self->rotation = o.rotation;
    self->group_ = self->own(platform::Group::create());
    (o.group ? *o.group : a.groups[pb::Layer::Hud]).insert(self->group_);
    auto* g = self->group_.get();
    self->background =
        self->own(tessomar::Sprite::create({.spriteSet = "thermometer",
                                            .animation = "empty",
                                            .display = {.group = g, .rotation = o.rotation}}));
    // The cut turned over shows what lies below its edge: the liquid.
    self->foreground = self->own(tessomar::Sprite::create(
        {.spriteSet = "thermometer",
         .animation = "full",
         .display = {.group = g, .rotation = o.rotation},
         .mask = tessomar::Sprite::Mask{
             .image = (platform::assetRoot() / a.config.paths.maskPath("cut")).string(),
             .rotation = 180}}));
    self->warning = self->own(tessomar::Sprite::create(
        {.spriteSet = "thermometer",
         .animation = "warning",
         .display = {.group = g,
                     .position = o.size == ThermometerSize::Small ? vec2{15, 10} : vec2{-25, 10},
                     .visible = false}}));
    self->vignette = self->own(Vignette::create(
        {.width = 10, .outColor = {240, 16, 16, 255}, .inColor = {0, 0, 0, 0}, .opacity = 0}));
    self->setPosition(o.position);
    self->setOpacity(o.opacity);
    self->overheat(0);
    if (o.size == ThermometerSize::Small) {
        // Scaling the group instead would shrink the warning sign too.
        self->background->setScale(0.5);
        self->foreground->setScale(0.5);
    }
    return self;
}

void Thermometer::setVisibility(bool shown) {
    // A repeated call doesn't restart the slide. visible starts false, which matches the default
    // position out of view.
    if (shown == visible) return;
    visible = shown;
    const auto to = shown ? kShown : kHidden;
    own(slide_, tnt::newTransition(*group_, {.time = 250,
                                             .properties = {{"x", to.x}, {"y", to.y}},
                                             .transition = platform::easing::outQuad}));
    if (shown) {
        turn(0);
    } else {
        warning->hide();
        // The vignette wasn't given this group, so sliding the group away wouldn't remove the
        // glow.
        vignette->setOpacity(0);
    }
}

void Thermometer::setValue(double value) {
    foreground->setMaskPosition({0, kColdLevel - kLevelRise * value});
}

void Thermometer::overheat(double value) {
    setValue(value);
    const double threshold = app().config.game.armadillo_heat.steamThreshold;
    // Nothing is switched off here when the heat falls back; that takes cooldown or hide.
    if (value <= threshold) return;
    // From 0 at the threshold to 1 at full heat: the glow flares about three
    // times, the tube rattles three and a half times, the sign pulses.
    const double e = (value - threshold) / (1 - threshold);
    // With a threshold of 0.6, a value of 0.8 gives e = 0.5: a glow of about 0.96, a tilt of about
    // -10 degrees from rest and a sign scale of about 0.78.
    warning->show();
    vignette->setOpacity(std::abs(std::sin(10 * e)));
    turn(rotation + 10 * std::sin(22 * e));
    warning->setScale(0.75 + 0.25 * std::abs(std::sin(6.5 * e)));
}

void Thermometer::cooldown(double value) {
    setValue(value);
    turn(rotation);
    warning->hide();
    vignette->setOpacity(0);
}

void Thermometer::setPosition(const vec2& p) {
    group_->x = p.x;
    group_->y = p.y;
}

void Thermometer::setOpacity(double opacity) {
    group_->alpha = opacity;
}

void Thermometer::hideVignette() {
    vignette->setOpacity(0);
}

void Thermometer::turn(double degrees) {
    // Both tubes must turn together, or the liquid would leave its outline. The sign is left out
    // and stays upright.
    background->setRotation(degrees);
    foreground->setRotation(degrees);
}

}  // namespace pb
