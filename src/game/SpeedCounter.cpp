/*
 * Builds a dial from a background and a needle in one group and ties it to two bus events, one for
 * the needle's target and one for sliding the group. setValue merely stores the target angle; the
 * needle turns in enterFrame, so it stands still without frame calls.
 */
#include "game/SpeedCounter.h"

#include "App.h"
#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

std::shared_ptr<SpeedCounter> SpeedCounter::create(const Options& o) {
    auto self = make<SpeedCounter>();
    self->finalPosition = o.position;
    self->group_ = self->own(platform::Group::create());
    (o.group ? *o.group : app().groups[pb::Layer::Hud]).insert(self->group_);
    // Hidden means lower, not invisible: a y of 199 starts at 237.
    const auto at = o.hidden ? o.position + tessomar::vec2{0, kDrop} : o.position;
    self->group_->x = at.x;
    self->group_->y = at.y;
    auto* g = self->group_.get();
    self->counter = self->own(tessomar::Sprite::create({.spriteSet = "counter",
                                                        .animation = "background",
                                                        .display = {.group = g, .anchor = "bc"}}));
    self->arrow =
        self->own(tessomar::Sprite::create({.spriteSet = "counter",
                                            .animation = "arrow",
                                            .display = {.group = g,
                                                        .anchor = tessomar::vec2{0.4375, 0.87},
                                                        .position = {0, -9},
                                                        .rotation = -90}}));
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<SetCounterSpeedVisible>(self->callback<SpeedCounter>(
        [](SpeedCounter& s, const SetCounterSpeedVisible& e) { s.slide(e.visible); })));
    self->own(bus.on<SetCounterSpeedValue>(self->callback<SpeedCounter>(
        [](SpeedCounter& s, const SetCounterSpeedValue& e) { s.setValue(e.value); })));
    return self;
}

void SpeedCounter::setValue(double value) {
    // A value of 0.75 gives -90 + 135 = 45 degrees.
    targetRotation = -90 + 180 * value;
}

void SpeedCounter::enterFrame(const Frame& frame) {
    const double r = arrow->rotation;
    // Covers a share of the remaining angle: with dt 0.05 that is a fifth, so from -90 towards 0
    // the needle goes to -72, then -57.6.
    arrow->setRotation(r + (targetRotation - r) * frame.dt * 4);
}

void SpeedCounter::setVisible(bool visible) {
    counter->setVisible(visible);
    arrow->setVisible(visible);
}

void SpeedCounter::slide(bool visible) {
    // Measured from finalPosition, not from where the group is, so an interrupted slide still ends
    // in the right place.
    const auto to = visible ? finalPosition : finalPosition + tessomar::vec2{0, kDrop};
    // The slide under way stops before the next starts from where it left the dial.
    own(slide_, [&] {
        return tnt::newTransition(*group_, {.time = 500,
                                            .properties = {{"x", to.x}, {"y", to.y}},
                                            .transition = platform::easing::outQuad});
    });
}

}  // namespace pb
