/*
 * Lines the content's edges with border sprites wherever the screen reaches beyond it. The
 * enterFrame method compares the viewport's pixel size with the one lay last stored, and lay
 * replaces the whole set of strips, so it can be called again for each new size.
 */
#include "hud/LetterboxBorders.h"

#include <algorithm>

#include "App.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<LetterboxBorders> LetterboxBorders::create() {
    auto self = make<LetterboxBorders>();
    self->lay();
    self->own(self->everyFrame(&LetterboxBorders::enterFrame));
    return self;
}

void LetterboxBorders::enterFrame(const tessomar::EnterFrame&) {
    const auto& viewport = tessomar::ctx().platform.stage().viewport;
    if (viewport.pixelWidth != pixelWidth_ || viewport.pixelHeight != pixelHeight_) lay();
}

void LetterboxBorders::lay() {
    // A strip may already have been destroyed by other means, so each is asked first.
    for (auto& s : strips_)
        if (s->alive()) s->destroy();
    strips_.clear();
    const auto& viewport = tessomar::ctx().platform.stage().viewport;
    pixelWidth_ = viewport.pixelWidth;
    pixelHeight_ = viewport.pixelHeight;
    auto& borders = app().groups[pb::Layer::Borders];
    // A bar wider than the strip gets a strip stretched across it: what lies
    // beyond the content (the white backdrop's margin, particles) stays hidden.
    const auto strip = [&](double x, double y, double rotation, double bar) {
        auto s = own(tessomar::Sprite::create(
            {.spriteSet = "screen",
             .animation = "border",
             .display = {
                 .group = &borders, .anchor = "bc", .position = {x, y}, .rotation = rotation}}));
        // The bar gets one extra unit of cover: a strip 30 high under a bar of 40 is stretched by
        // 41 / 30. A strip that is high enough keeps its size, and a height of 0 is never divided
        // by.
        if (s->height > 0 && bar + 1 > s->height)
            s->setScale(tessomar::vec2(1, (bar + 1) / s->height));
        strips_.push_back(std::move(s));
    };
    const double w = platform::kContentWidth, h = platform::kContentHeight;
    // A negative origin is the width of the bar on each side: -40 means 40 units left and right.
    // At 0 no strip is needed.
    if (viewport.screenOriginX() < 0) {
        const double bar = -viewport.screenOriginX();
        // The anchor is the strip's bottom centre, placed 0.25 inside the edge, and the rotation
        // turns the strip outward. Unrotated it suits the top edge.
        strip(0.25, h / 2, -90, bar);
        strip(w - 0.25, h / 2, 90, bar);
    }
    if (viewport.screenOriginY() < 0) {
        const double bar = -viewport.screenOriginY();
        strip(w / 2, 0.25, 0, bar);
        strip(w / 2, h - 0.25, 180, bar);
    }
}

}  // namespace pb
