/*
 * Flies four bee sprites on tilted ellipses around a host. Two groups share the sprites, one under
 * the host's other children and one on top, so a bee passes behind or in front by changing group.
 * Each frame the elapsed time gives every bee its place, and twice a turn a bee is mirrored.
 */
#include "sfx/Bees.h"

#include <cmath>

namespace pb {

// --- Bees --------------------------------------------------------------------

namespace {

// tilt is in degrees, delay is a head start added to the elapsed time, and heightFactor flattens
// the circle.
struct Orbit {
    double tilt, delay, heightFactor, startScale;
    bool reversed;
};
constexpr std::array<Orbit, 4> kOrbits{{{-15, 0, 0.4, -1, false},
                                        {45, 0, 0.3, 1, true},
                                        {-45, 0.8, 0.3, -1, true},
                                        {15, 0.4, 0.4, -1, false}}};
constexpr double kRadius = 25;
constexpr double kPeriod = 1;

}  // namespace

std::shared_ptr<Bees> Bees::create(const Options& o) {
    auto self = make<Bees>();
    self->back_ = self->own(platform::Group::create());
    self->fore_ = self->own(platform::Group::create());
    for (auto* g : {self->back_.get(), self->fore_.get()}) {
        g->x = o.offset.x;
        g->y = o.offset.y;
    }
    if (o.group) {
        o.group->insert(0, self->back_);
        o.group->insert(self->fore_);
    }
    for (std::size_t i = 0; i < 4; ++i)
        self->bees_[i] = self->own(tessomar::Sprite::create(
            {.spriteSet = "bee",
             .animation = "fly",
             .display = {.group = self->fore_.get(),
                         .scale = tessomar::vec2{kOrbits[i].startScale, 1}}}));
    return self;
}

void Bees::enterFrame(const tessomar::Frame& frame) {
    if (frame.paused) return;
    elapsed_ += frame.dt;
    const double half = kPeriod / 2;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& orbit = kOrbits[i];
        auto& bee = *bees_[i];
        const double t = elapsed_ + orbit.delay;
        tessomar::vec2 point = tessomar::vec2{kRadius, 0}.rotate(t / kPeriod * 360);
        point.y *= orbit.heightFactor;
        // This shifts the bee by half a turn and keeps its sense of rotation: with t = 0 it is at
        // x = -25, not 25.
        if (orbit.reversed) point = point * -1;
        // The remainder drops when a half period has passed since the last frame: from t = 0.49 to
        // 0.51 it goes from 0.49 to 0.01. The bee is then at an end of its ellipse.
        if (std::fmod(t, half) < std::fmod(t - frame.dt, half)) {
            const bool front = std::fmod(t, kPeriod) < half;
            if (front != inFront_[i]) {
                auto shape = bee.getDisplayGroup().shared_from_this();
                (front ? fore_ : back_)->insert(shape);
                inFront_[i] = front;
            }
            const auto& g = bee.getDisplayObject();
            bee.setScale(tessomar::vec2{-g.xScale, g.yScale});
        }
        // The tilt comes last, so that the flattening follows the orbit's own axis.
        bee.setPosition(point.rotate(orbit.tilt));
    }
}

void Bees::setColor(const tessomar::Colour& color) {
    for (auto& bee : bees_)
        if (bee && bee->alive()) bee->setColor(color);
}

}  // namespace pb
