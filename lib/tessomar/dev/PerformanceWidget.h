/*
 * Declares a meter that takes the time step of a frame through enterFrame and shows rates as three
 * bars and two texts. Two pairs of running time and frame count carry over from one call to the
 * next.
 */
#pragma once

#include <array>
#include <memory>

#include "tessomar/EventBus.h"
#include "tessomar/Rectangle.h"
#include "tessomar/Text.h"

namespace tessomar {

// A small on-screen meter of the frame rate and the frame time.
class PerformanceWidget : public Object {
public:
    struct Options {
        platform::Group* group = nullptr;  // default: the stage
        vec2 position{0, 0};
    };
    static constexpr double kPanelWidth = 50, kPanelHeight = 15, kBarMargin = 4;
    static constexpr double kFullRate = 70, kMaxRate = 75;

    // A separate overload and not a default argument: the member initializers of Options can't be
    // used in one until this class is complete.
    static std::shared_ptr<PerformanceWidget> create() { return create(Options{}); }
    static std::shared_ptr<PerformanceWidget> create(const Options& options);

    void enterFrame(double dt);

    // The instant, quarter-second and one-second bars.
    const Rectangle& bar(int i) const { return *bars_[static_cast<std::size_t>(i)]; }
    const std::string& rateText() const { return rate_->shownText(); }
    const std::string& timeText() const { return time_->shownText(); }

protected:
    void onDestroy() override;

private:
    void setBar(int i, double rate);

    double timeWindow_ = 0, rateWindow_ = 0;
    int timeFrames_ = 0, rateFrames_ = 0;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<Rectangle> panel_;
    std::shared_ptr<Text> rate_, time_;
    // bar(i) indexes this without a bounds check, so i must be 0, 1 or 2.
    std::array<std::shared_ptr<Rectangle>, 3> bars_;
    Subscription frame_;
};

}  // namespace tessomar
