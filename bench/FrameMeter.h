#pragma once

#include <cstddef>
#include <vector>

#include "platform/Platform.h"
#include "platform/Renderer.h"

namespace pbbench {

// The median (p = 0.5), p99 (0.99)... of a list of figures.
double percentile(std::vector<double> v, double p);

// Every operator new of the executable so far, any thread (FrameMeter.cpp
// counts them); with tracing on, each of this thread's prints its stack.
long allocationsSoFar();
void traceAllocations(bool on);

// Frames of a headless platform: each is stepped and drawn with the recording
// renderer; past the warm-up its CPU time and its heap allocations are kept
// (FrameMeter.cpp counts them with its own operator new, so an executable that
// links it counts every allocation it makes).
class FrameMeter {
public:
    FrameMeter(int warmFrames, int measuredFrames);

    int frames() const { return warm_ + measured_; }
    int warmFrames() const { return warm_; }
    // Steps and draws frame `f`; true when it was measured.
    bool frame(platform::Platform& platform, int f);

    // "frame (step + record): ..." and "allocations per frame: ...".
    void print() const;
    const std::vector<long>& allocations() const { return allocs_; }
    std::size_t peakParticles() const { return peakParticles_; }
    const platform::RecordingRenderer& renderer() const { return renderer_; }

private:
    int warm_;
    int measured_;
    platform::RecordingRenderer renderer_;
    std::vector<double> ms_;
    std::vector<long> allocs_;
    std::size_t peakParticles_ = 0;
};

}  // namespace pbbench
