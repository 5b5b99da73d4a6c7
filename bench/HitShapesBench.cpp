// Hit tests run for every touch and swipe against every live target.
#include <benchmark/benchmark.h>

#include <vector>

#include "tessomar/math/aabb.h"
#include "tessomar/math/circle.h"
#include "tessomar/math/obb.h"

namespace {

using tessomar::vec2;

// The strides wrap modulo 320 and 200, so the 64 points are scattered yet identical on each call:
// i = 9 gives (333 % 320, 477 % 200) = (13, 77).
std::vector<vec2> strokePoints() {
    std::vector<vec2> points;
    for (int i = 0; i < 64; ++i) points.emplace_back((i * 37) % 320, (i * 53) % 200);
    return points;
}

void BM_ObbContainsPoint(benchmark::State& state) {
    const tessomar::obb box({160, 100}, 40, 60, 25);
    const auto points = strokePoints();
    for (auto _ : state) {
        // Without DoNotOptimize the compiler could drop a test whose result goes unused.
        for (const vec2& p : points) benchmark::DoNotOptimize(box.containsPoint(p));
    }
    // One iteration counts as 64 items, which makes the reported rate per point tested, not per
    // pass.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}
BENCHMARK(BM_ObbContainsPoint);

// Clips each stroke segment through the shape.
template <class Shape>
void clipStroke(benchmark::State& state, const Shape& shape) {
    const auto points = strokePoints();
    for (auto _ : state) {
        // Starts at 1 because each segment needs its predecessor: 64 points give 63 segments,
        // hence size() - 1 below.
        for (std::size_t i = 1; i < points.size(); ++i) {
            benchmark::DoNotOptimize(shape.collideLine(points[i - 1], points[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size() - 1));
}

void BM_ObbCollideLine(benchmark::State& state) {
    clipStroke(state, tessomar::obb({160, 100}, 40, 60, 25));
}
BENCHMARK(BM_ObbCollideLine);

void BM_AabbCollideLine(benchmark::State& state) {
    // These corners lie 40 by 60 apart around (160, 100), matching the centre and size figures
    // given to the obb, without its 25 rotation.
    clipStroke(state, tessomar::aabb({140, 70}, {180, 130}));
}
BENCHMARK(BM_AabbCollideLine);

void BM_CircleContainsPoint(benchmark::State& state) {
    const tessomar::circle c({160, 100}, 30);
    const auto points = strokePoints();
    for (auto _ : state) {
        for (const vec2& p : points) benchmark::DoNotOptimize(c.containsPoint(p));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(points.size()));
}
BENCHMARK(BM_CircleContainsPoint);

}  // namespace

BENCHMARK_MAIN();
