/*
 * Builds four gradient rectangles inside one group on the vignette layer. Opacity is set on that
 * group, so it fades the bands together and leaves their own colours alone.
 */
#include "hud/Vignette.h"

#include <algorithm>

#include "App.h"
#include "config/Hud.h"

namespace pb {

std::shared_ptr<Vignette> Vignette::create(const Options& o) {
    auto self = make<Vignette>();
    const auto& screen = app().config.hud.screen;
    self->group_ = self->own(platform::Group::create());
    app().groups[Layer::Vignette].insert(self->group_);
    struct Band {
        const char* anchor;
        tessomar::vec2 position;
        double width, height;
        platform::GradientDirection direction;
    };
    const double w = o.width, sw = screen.width, sh = screen.height;
    using platform::GradientDirection;
    // The order is the one bands() promises. On a 480 by 320 screen with a width of 30, the right
    // band hangs from (480, 0) and covers x 450 to 480; the bottom one stands on (0, 320) and
    // covers y 290 to 320.
    const Band bands[] = {{"tl", {0, 0}, w, sh, GradientDirection::Right},
                          {"tr", {sw, 0}, w, sh, GradientDirection::Left},
                          {"tl", {0, 0}, sw, w, GradientDirection::Down},
                          {"bl", {0, sh}, sw, w, GradientDirection::Up}};
    for (const auto& b : bands)
        self->bands_.push_back(self->own(tessomar::Rectangle::create(
            {.width = b.width,
             .height = b.height,
             .gradient = tessomar::Rectangle::Gradient{o.outColor, o.inColor, b.direction},
             .display = {
                 .group = self->group_.get(), .anchor = b.anchor, .position = b.position}})));
    self->setOpacity(o.opacity);
    return self;
}

void Vignette::setOpacity(double opacity) {
    group_->alpha = std::clamp(opacity, 0.0, 1.0);
}

}  // namespace pb
