/*
 * Turns touches on the bar into a value from 0 to 1 and keeps the knob in step with it. onTouch
 * hands the x of a touch, whatever its phase, to valueAt, which clamps and snaps it. Just a result
 * that differs from the stored value goes on to the sound, setValue and the owner's callback.
 */
#include "hud/Slider.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "tessomar/Sound.h"

namespace pb {

std::shared_ptr<Slider> Slider::create(const Options& o) {
    auto self = make<Slider>();
    self->position_ = o.position;
    self->tickSpacing_ = o.tickSpacing;
    self->onChange_ = o.onChange;
    self->group_ = self->own(platform::Group::create());
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    app().groups[Layer::Menu].insert(self->group_);
    self->bar_ = self->own(
        tessomar::Sprite::create({.spriteSet = "slider",
                                  .animation = "bar",
                                  .display = {.group = self->group_.get(), .anchor = "cl"}}));
    self->knob_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "slider", .animation = "button", .display = {.group = self->group_.get()}}));
    self->setValue(o.value);
    self->bar_->addEventListener(
        "touch", self->callback<Slider>(
                     [](Slider& slider, tessomar::DisplayEvent& e) { return slider.onTouch(e); }));
    return self;
}

void Slider::setValue(double v) {
    value_ = v;
    // A value of 0.5 puts the knob at 6.5 + 112.5 * 0.5 = 62.75 from the group's origin.
    knob_->setPosition({kTrackStart + kTrackLength * v, 0});
}

double Slider::valueAt(double x) const {
    // The layer "menu" never moves, so the slider's position is its place on the screen.
    double v = std::clamp((x - (position_.x + kTrackStart)) / kTrackLength, 0.0, 1.0);
    // With a spacing of 0.25, 0.4 becomes round(1.6) * 0.25 = 0.5. The second clamp matters when
    // the steps don't divide 1: with 0.4, a full 1 rounds to 3 steps, or 1.2.
    if (tickSpacing_ > 0) v = std::clamp(std::round(v / tickSpacing_) * tickSpacing_, 0.0, 1.0);
    return v;
}

bool Slider::onTouch(const tessomar::DisplayEvent& e) {
    if (e.phase == platform::TouchPhase::Began) {
        bar_->setFocus(e.id);
        tessomar::Sound::create("badge_detach");
    } else if (e.phase == platform::TouchPhase::Ended ||
               e.phase == platform::TouchPhase::Cancelled) {
        bar_->releaseFocus(e.id);
    }
    const double v = valueAt(e.x);
    // Snapped values repeat exactly, so a drag within one step stays silent.
    if (v != value_) {
        tessomar::Sound::create("badge_attach");
        setValue(v);
        auto callback = onChange_;  // a copy: the owner may destroy the slider
        if (callback) callback(v);
    }
    return false;
}

}  // namespace pb
