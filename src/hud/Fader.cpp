#include "hud/Fader.h"

#include <algorithm>

#include "tessomar/Context.h"

namespace pb {

namespace {
constexpr double kDefaultDuration = 0.25;
constexpr double kMaxStep = 0.1;
}  // namespace

std::shared_ptr<Fader> Fader::create(const Options& options) {
    auto self = std::make_shared<Fader>();
    self->target_ = self->opacity_ = options.faded ? 1 : 0;
    Fader* raw = self.get();
    self->frame_ = tessomar::ctx().bus.on<tessomar::EnterFrame>(
        [raw](const tessomar::EnterFrame& e) { raw->onFrame(e.dt); });
    return self;
}

void Fader::fadeOut(Fade fade) {
    start(fade.to < 0 ? 1 : fade.to, fade.duration < 0 ? kDefaultDuration : fade.duration,
          std::move(fade.fadeEnd));
}

void Fader::fadeIn(Fade fade) {
    start(fade.to < 0 ? 0 : fade.to, fade.duration < 0 ? kDefaultDuration : fade.duration,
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
        auto end = std::move(fadeEnd_);
        fadeEnd_ = nullptr;
        if (end) end();
        return;
    }
    time_ -= std::min(dt, kMaxStep);
    const double p = duration_ > 0 ? std::clamp(1 - time_ / duration_, 0.0, 1.0) : 1.0;
    opacity_ = source_ + (target_ - source_) * p;
}

void Fader::onDestroy() {
    frame_.reset();
    fadeEnd_ = nullptr;
    Object::onDestroy();
}

}  // namespace pb
