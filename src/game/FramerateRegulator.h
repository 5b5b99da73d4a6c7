#pragma once

#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace tessomar {
class PerformanceWidget;
}

namespace pb {

// Measures the frame rate twice a second and thins the particle effects as
// soon as the game stutters; they come back slowly once it runs smoothly.
// It counts the frame events it hears (a frame of 0.2 s or more sends none).
// Shows the frame-rate meter on "setFpsVisible". Made once by Loading; frame-driven.
class FramerateRegulator : public tessomar::Object {
public:
    static std::shared_ptr<FramerateRegulator> create();

    double particleQuantity() const { return quantity_; }
    tessomar::PerformanceWidget* meter() const { return meter_.get(); }

    void startProfiling();
    void stopProfiling();

    // One frame of that length (seconds); the frame events come here.
    void countFrame(double dt);

protected:
private:
    void setFpsVisible(bool status);

    int frameCount_ = 0;
    double frameTimer_ = 0;
    double quantity_ = 1;
    tessomar::Slot<tessomar::PerformanceWidget> meter_;
    bool profiling_ = false;
    double profileDuration_ = 0;
    std::vector<double> profile_;
};

}  // namespace pb
