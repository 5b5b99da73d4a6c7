/*
 * Shows frame timing as two texts and three bars on a small panel. The frame event passes each
 * frame's length to enterFrame, which redraws the first bar at once and counts frames over a
 * quarter second and a full second for the slower readings. All bars go through setBar, which
 * turns a rate into a width and a colour.
 */
#include "tessomar/dev/PerformanceWidget.h"

#include <cmath>

#include "tessomar/Context.h"

namespace tessomar {

std::shared_ptr<PerformanceWidget> PerformanceWidget::create(const Options& o) {
    auto self = make<PerformanceWidget>();
    self->group_ = platform::Group::create();
    (o.group ? *o.group : ctx().platform.stage()).insert(self->group_);
    self->group_->x = o.position.x;
    self->group_->y = o.position.y;
    auto* g = self->group_.get();
    self->panel_ = Rectangle::create(
        {.width = kPanelWidth,
         .height = kPanelHeight,
         .cornerRadius = 2,
         .display = {.group = g, .anchor = "tl", .opacity = 0.5, .color = Colour{0, 0, 0}}});
    const Colour white{255, 255, 255};
    self->rate_ = Text::create(
        {.size = 6, .display = {.group = g, .anchor = "tr", .position = {24, 8}, .color = white}});
    self->time_ = Text::create(
        {.size = 6, .display = {.group = g, .anchor = "tr", .position = {46, 8}, .color = white}});
    // The bars stack without gaps, each 2 high at y = 2, 4 and 6; their widths come later, from
    // setBar.
    for (int i = 0; i < 3; ++i)
        self->bars_[static_cast<std::size_t>(i)] =
            Rectangle::create({.height = 2,
                               .display = {.group = g,
                                           .anchor = "tl",
                                           .position = {kBarMargin, 2.0 + 2 * i},
                                           .opacity = 0.75}});
    self->frame_ = ctx().bus.on<EnterFrame>(self->callback<PerformanceWidget>(
        [](PerformanceWidget& widget, const EnterFrame& e) { widget.enterFrame(e.dt); }));
    return self;
}

void PerformanceWidget::enterFrame(double dt) {
    timeWindow_ += dt;
    rateWindow_ += dt;
    ++timeFrames_;
    ++rateFrames_;
    // A zero-length frame has no rate, so the bar keeps its last value instead of dividing by
    // zero.
    if (dt > 0) setBar(0, 1 / dt);
    if (timeWindow_ >= 0.25) {
        // Scales a quarter second's count to a full second: 15 frames read as 60.
        setBar(1, timeFrames_ * 4);
        // The length of the latest frame, not an average, cut to whole milliseconds: 0.0167 s
        // shows as "16 ms".
        time_->setText(std::to_string(static_cast<long>(std::floor(dt * 1000))) + " ms");
        timeWindow_ = 0;
        timeFrames_ = 0;
    }
    // This count already spans about a second, so it is shown unscaled.
    if (rateWindow_ >= 1) {
        rate_->setText(std::to_string(rateFrames_) + " fps");
        setBar(2, rateFrames_);
        rateWindow_ = 0;
        rateFrames_ = 0;
    }
}

// The cap on the rate also limits the width. A rate of kFullRate spans the panel between its
// margins, and half of it spans half. The colour limits are exclusive: exactly 10 is orange and
// exactly 30 is green.
void PerformanceWidget::setBar(int i, double rate) {
    const double r = std::min(rate, kMaxRate);
    auto& bar = *bars_[static_cast<std::size_t>(i)];
    bar.resize({.width = r / kFullRate * (kPanelWidth - 2 * kBarMargin)});
    bar.setColor(r < 10   ? Colour{255, 0, 0}
                 : r < 20 ? Colour{255, 128, 0}
                 : r < 30 ? Colour{255, 255, 0}
                          : Colour{0, 255, 0});
}

void PerformanceWidget::onDestroy() {
    // Dropped first, so that no frame event reaches texts and bars that are already destroyed.
    frame_.reset();
    rate_->destroy();
    time_->destroy();
    for (auto& b : bars_) b->destroy();
    panel_->destroy();
    group_->removeSelf();
    Object::onDestroy();
}

}  // namespace tessomar
