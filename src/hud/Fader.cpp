#include "hud/Fader.h"

#include <algorithm>

#include "App.h"
#include "config/Hud.h"
#include "tessomar/Context.h"

namespace pb {

namespace {
constexpr double kMaxStep = 0.1;

// The HUD table's fade times; a fader made before the game's tables (a bare
// test) takes their shipped value.
double defaultDuration(double HudConfig::Fader::*which) {
    return hasApp() ? app().config.hud.fader.*which : 0.25;
}
}  // namespace

std::shared_ptr<Fader> Fader::create(const Options& options) {
    auto self = make<Fader>();
    self->target_ = self->opacity_ = options.faded ? 1 : 0;
    // A black cover with a margin of 32 units on every side.
    self->rect_ =
        platform::RectShape::create(platform::kContentWidth + 64, platform::kContentHeight + 64);
    self->rect_->anchorX = self->rect_->anchorY = 0;
    self->rect_->x = self->rect_->y = -32;
    self->rect_->fill.colour = {0, 0, 0, 1};
    self->rect_->name = "fader";
    self->preventTouch_ = options.preventTouch;
    self->onFaderTouch_ = options.onFaderTouch;
    self->rect_->addEventListener(
        "touch", self->callback<Fader>([](Fader& fader, platform::DisplayEvent& e) {
            if (fader.onFaderTouch_) {
                auto touch = fader.onFaderTouch_;  // a copy: it may destroy the fader
                touch(e);
                return true;
            }
            return fader.preventTouch_;
        }));
    if (auto* layer =
            options.group ? options.group : (hasApp() ? app().groups.get(Layer::Fader) : nullptr))
        layer->insert(self->rect_);
    self->show();
    self->own(self->rect_);
    self->own(self->everyFrame<Fader>(
        [](Fader& fader, const tessomar::EnterFrame& e) { fader.onFrame(e.dt); }));
    return self;
}

void Fader::fadeOut(Fade fade) {
    start(fade.to < 0 ? 1 : fade.to,
          fade.duration < 0 ? defaultDuration(&HudConfig::Fader::fadeOutDuration) : fade.duration,
          std::move(fade.fadeEnd));
}

void Fader::fadeIn(Fade fade) {
    start(fade.to < 0 ? 0 : fade.to,
          fade.duration < 0 ? defaultDuration(&HudConfig::Fader::fadeInDuration) : fade.duration,
          std::move(fade.fadeEnd));
}

void Fader::start(double to, double duration, std::function<void()> end) {
    fading_ = true;
    source_ = opacity_;
    target_ = to;
    duration_ = duration;
    time_ = duration;
    fadeEnd_ = std::move(end);  // a replaced fade never calls its end
}

void Fader::onFrame(double dt) {
    if (!fading_) return;
    if (time_ <= 0) {
        fading_ = false;
        opacity_ = target_;
        show();
        auto end = std::move(fadeEnd_);
        fadeEnd_ = nullptr;
        if (end) end();
        return;
    }
    time_ -= std::min(dt, kMaxStep);
    const double p = duration_ > 0 ? std::clamp(1 - time_ / duration_, 0.0, 1.0) : 1.0;
    opacity_ = source_ + (target_ - source_) * p;
    show();
}

void Fader::show() {
    rect_->alpha = opacity_;
    // Fully clear, it must not catch the touches meant for the scene.
    rect_->isVisible = opacity_ > 0;
}

void Fader::onDestroy() {
    fadeEnd_ = nullptr;
    Object::onDestroy();
}

}  // namespace pb
