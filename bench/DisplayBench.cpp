// Walking the display tree every frame and hit-testing every touch, on a busy
// scene: a few hundred nodes in the 27 layers, some of them in groups.
#include <benchmark/benchmark.h>

#include "platform/Display.h"
#include "platform/Renderer.h"

namespace {

platform::Stage& busyStage() {
    static platform::Stage stage;
    // Filled only while empty, so both benchmarks, and the repeated calls the library makes to
    // settle an iteration count, share one tree, built outside the timed loops.
    if (stage.numChildren() == 0) {
        for (int layer = 0; layer < 27; ++layer) {
            auto g = platform::Group::create();
            stage.insert(g);
            for (int i = 0; i < 16; ++i) {
                auto sprite = platform::Group::create();
                // Spreads the sprites in a fixed pattern: layer 20, sprite 15 gives x = 875 % 320
                // = 235 and y = 695 % 200 = 95.
                sprite->x = (layer * 31 + i * 17) % 320;
                sprite->y = (layer * 13 + i * 29) % 200;
                sprite->rotation = i * 7;
                for (int part = 0; part < 2; ++part)
                    sprite->insert(platform::RectShape::create(12, 8, part ? 2 : 0));
                g->insert(sprite);
            }
        }
    }
    return stage;
}

void BM_DrawStageRecording(benchmark::State& state) {
    auto& stage = busyStage();
    platform::RecordingRenderer renderer;
    for (auto _ : state) {
        platform::drawStage(stage, renderer);
        benchmark::DoNotOptimize(renderer.records().data());
    }
    state.counters["nodes"] = static_cast<double>(renderer.records().size());
}
BENCHMARK(BM_DrawStageRecording);

void BM_HitTestTouch(benchmark::State& state) {
    auto& stage = busyStage();
    int i = 0;
    for (auto _ : state) {
        ++i;
        // The touch moves on every iteration, so no single spot decides the result: i = 9 gives x
        // = 333 % 320 = 13 and y = 477 % 200 = 77.
        auto hits = platform::hitTest(
            stage, {static_cast<double>(i * 37 % 320), static_cast<double>(i * 53 % 200)});
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_HitTestTouch);

}  // namespace

BENCHMARK_MAIN();
