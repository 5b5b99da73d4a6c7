/*
 * Counts heap allocations by replacing the global operator new, and measures frames against that
 * count. FrameMeter reads the counter and a steady clock around each frame and keeps the
 * differences once the warm-up is over, for print to summarise. The counter is shared by all
 * threads, so what another thread allocates during a frame is included.
 */
#include "FrameMeter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

#include "platform/Particles.h"

namespace {

std::atomic<long> newCalls{0};
constinit thread_local bool tTracing = false;

}  // namespace

void* operator new(std::size_t size) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (tTracing) {
        tTracing = false;  // the trace itself allocates
        void* frames[24];
        const int n = backtrace(frames, 24);
        char head[64];
        const int len = std::snprintf(head, sizeof head, "--- new of %zu bytes\n", size);
        [[maybe_unused]] auto w = write(2, head, static_cast<std::size_t>(len));
        backtrace_symbols_fd(frames + 1, n - 1, 2);
        tTracing = true;
    }
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace pbbench {

long allocationsSoFar() {
    return newCalls.load();
}

void traceAllocations(bool on) {
    tTracing = on;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // The index is rounded down, without interpolation: for 600 values p = 0.99 gives 593.01, so
    // v[593]. The list must not be empty.
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

FrameMeter::FrameMeter(int warmFrames, int measuredFrames)
    : warm_(warmFrames), measured_(measuredFrames) {
    ms_.reserve(static_cast<std::size_t>(measured_));
    allocs_.reserve(static_cast<std::size_t>(measured_));
}

bool FrameMeter::frame(platform::Platform& platform, int f) {
    const long before = newCalls.load();
    const auto t0 = std::chrono::steady_clock::now();
    platform.step();
    platform::drawStage(platform.stage(), renderer_);
    const auto t1 = std::chrono::steady_clock::now();
    const long after = newCalls.load();
    // Warm-up frames do the same work but leave no figures: with 240 of them, f = 239 is dropped
    // and f = 240 is the first kept.
    if (f < warm_) return false;
    ms_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    allocs_.push_back(after - before);
    peakParticles_ = std::max(peakParticles_, platform.particles().liveParticles());
    return true;
}

void FrameMeter::print() const {
    long total = 0;
    for (long a : allocs_) total += a;
    std::printf("frame (step + record): median %.3f ms, p99 %.3f ms over %d frames\n",
                percentile(ms_, 0.5), percentile(ms_, 0.99), measured_);
    // The mean divides by measured_, not by the number of entries, so it holds only after all
    // frames() frames have run.
    std::printf("allocations per frame: mean %.2f, median %.0f, max %ld\n",
                static_cast<double>(total) / measured_,
                percentile(std::vector<double>(allocs_.begin(), allocs_.end()), 0.5),
                *std::max_element(allocs_.begin(), allocs_.end()));
}

}  // namespace pbbench
