/*
 * Turns the measured frame rate into a particle quantity between full and thinned, and hands it to
 * the particle emitters as a shared setting. Each frame event feeds countFrame, which also drives
 * the optional meter and, between startProfiling and stopProfiling, records frame lengths for a
 * printed report.
 */
#include "game/FramerateRegulator.h"

#include <algorithm>
#include <cmath>

#include "App.h"
#include "ShellEvents.h"
#include "config/Hud.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/dev/PerformanceWidget.h"

namespace pb {

std::shared_ptr<FramerateRegulator> FramerateRegulator::create() {
    auto self = make<FramerateRegulator>();
    self->own(self->everyFrame<FramerateRegulator>(
        [](FramerateRegulator& r, const tessomar::EnterFrame& e) { r.countFrame(e.dt); }));
    self->own(tessomar::ctx().bus.on<SetFpsVisible>(self->callback<FramerateRegulator>(
        [](FramerateRegulator& r, const SetFpsVisible& e) { r.setFpsVisible(e.status); })));
    return self;
}

void FramerateRegulator::countFrame(double dt) {
    const auto& tuning = app().config.hud.framerate;
    frameTimer_ += dt;
    ++frameCount_;
    // Recording and the meter come before the window check, because that check returns early on
    // most frames and they need each one.
    if (profiling_) {
        profileDuration_ += dt;
        profile_.push_back(dt);
    }
    if (meter_) meter_->enterFrame(dt);
    if (frameTimer_ <= tuning.timeWindow) return;
    const double rate = frameCount_ / tuning.timeWindow;
    const double q = rate / tuning.target;
    // A drop is taken over at once, a recovery only by a share of the gap: at quantity 0.6 with q
    // = 1 and a growth of 0.1, the next value is 0.64. The quantity starts at 1 and is capped
    // there, even when the rate exceeds the target.
    if (q < quantity_)
        quantity_ = q;
    else
        quantity_ = std::min(1.0, quantity_ + (q - quantity_) * tuning.growth);
    tessomar::ParticleEmitter::setParticleQuantity(quantity_);
    frameTimer_ = 0;
    frameCount_ = 0;
}

void FramerateRegulator::setFpsVisible(bool status) {
    // Repeating the current status changes nothing, so at most one meter exists.
    if (status && !meter_) {
        own(meter_,
            tessomar::PerformanceWidget::create({.group = &app().groups[pb::Layer::Debug],
                                                 .position = {0, platform::kContentHeight - 15}}));
    } else if (!status && meter_) {
        meter_.clear();
    }
}

void FramerateRegulator::startProfiling() {
    tessomar::ctx().utils.print("Start profiling");
    profiling_ = true;
    profileDuration_ = 0;
    profile_.clear();
}

void FramerateRegulator::stopProfiling() {
    auto& u = tessomar::ctx().utils;
    u.print("Stop profiling");
    profiling_ = false;
    const auto n = profile_.size();
    // The variance divides by n - 1: fewer than two frames make no report.
    if (n < 2) {
        u.print("Profiling needs at least two frames, got " + std::to_string(n));
        profile_.clear();
        profileDuration_ = 0;
        return;
    }
    const double average = profileDuration_ / static_cast<double>(n);
    // These are iterators into profile_, so the samples may be cleared only after the report has
    // used them.
    const auto [low, high] = std::minmax_element(profile_.begin(), profile_.end());
    double variance = 0;
    for (double dt : profile_) variance += (dt - average) * (dt - average);
    variance /= static_cast<double>(n - 1);
    // Frame length and rate run opposite ways, so the Min line shows the highest FPS. Frames of
    // 0.01 and 0.03 s give 100 and about 33.3 FPS, an average of 0.02 s (50 FPS) and a variance of
    // 0.0002. A zero length reports 0 FPS instead of dividing by zero.
    const auto fps = [](double dt) { return dt > 0 ? 1 / dt : 0.0; };
    const auto num = [](double v) { return tessomar::Utils::numberText(v); };
    u.print("Profiling duration = " + num(profileDuration_) + " s on " + num(double(n)) +
            " frames");
    u.print("Min      = " + num(*low) + " s (" + num(fps(*low)) + " FPS)");
    u.print("Max      = " + num(*high) + " s (" + num(fps(*high)) + " FPS)");
    u.print("Average  = " + num(average) + " s (" + num(fps(average)) + " FPS)");
    u.print("Variance = " + num(variance));
    u.print("Std dev  = " + num(std::sqrt(variance)));
    profile_.clear();
    profileDuration_ = 0;
}

}  // namespace pb
