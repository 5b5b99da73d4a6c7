// Per-frame cost of the timer, tween and timeline passes at the sizes a busy
// scene reaches.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchPlatform.h"
#include "platform/Platform.h"
#include "platform/Timers.h"
#include "platform/Tweens.h"
#include "tessomar/Context.h"
#include "tessomar/TimelinePlayer.h"
#include "tnt/Tnt.h"

namespace {

using pbbench::headless;

// N endless tnt transitions, each moving a node back and forth.
void BM_TransitionsFrame(benchmark::State& state) {
    platform::Platform p(headless());
    std::vector<std::shared_ptr<platform::Group>> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        nodes.push_back(platform::Group::create());
        // Each transition gets a slightly different time (1000, 1001, 1002 and so on), so the
        // nodes drift apart instead of all turning round in the same frame.
        tnt::newTransition(nodes.back(), {.time = 1000.0 + i,
                                          .properties = {{"x", 100}, {"alpha", 0}},
                                          .transition = platform::easing::inOutQuad,
                                          .cycle = 0,
                                          .backAndForth = true});
    }
    for (auto _ : state) p.step();
    // Endless transitions don't finish by themselves, so they are cancelled here, outside the
    // timed loop and while the platform still exists.
    tnt::cancelAllTransitions();
    // One item is one transition in one frame, which makes the rates for 100 and 1000 comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransitionsFrame)->Arg(100)->Arg(1000);

// N endless tnt timers of about one frame each, so most of them fire every frame.
void BM_TimersFrame(benchmark::State& state) {
    platform::Platform p(headless());
    int fired = 0;
    // Delays cycle through 10 to 29, so timers 0 and 20 share the delay 10.
    for (int i = 0; i < state.range(0); ++i)
        tnt::newTimer(
            10 + i % 20, [&](const tnt::TimerEvent&) { ++fired; }, 0);
    for (auto _ : state) p.step();
    benchmark::DoNotOptimize(fired);
    // The callbacks hold a reference to the local counter, so they must be gone before this
    // function returns.
    tnt::cancelAllTimers();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TimersFrame)->Arg(100)->Arg(1000);

// Both actions add to one sum, giving every timeline call a visible result at almost no cost of
// its own.
class Target : public tessomar::Object, public tessomar::Actionable {
public:
    double sum = 0;
    // A call without progress counts as 0.
    void move(const tessomar::TimelineCall& c) { sum += c.progress.value_or(0); }
    void spin(const tessomar::TimelineCall& c) { sum += c.delta; }

protected:
    const tessomar::ActionTable& actions() const override {
        // Built on the first call and shared by all targets; being static, it outlives the
        // returned reference.
        static const tessomar::ActionTable table(
            {{"move", &Target::move}, {"spin", &Target::spin}});
        return table;
    }
};

// N looping players of one ten-entry timeline, one frame each.
void BM_TimelinesFrame(benchmark::State& state) {
    platform::Platform p(headless());
    tessomar::Context context(p);
    tessomar::Timeline entries;
    // Moves start 0.1 apart and last 0.3, so neighbours overlap and the last ends at 1.2; i = 0,
    // 3, 6 and 9 also add a spin.
    for (int i = 0; i < 10; ++i) {
        entries.push_back({.action = "move", .from = i * 0.1, .to = i * 0.1 + 0.3});
        if (i % 3 == 0) entries.push_back({.action = "spin", .at = i * 0.1});
    }
    const auto timeline = tessomar::makeTimeline(entries);
    auto target = std::make_shared<Target>();
    std::vector<std::shared_ptr<tessomar::TimelinePlayer>> players;
    for (int i = 0; i < state.range(0); ++i) {
        players.push_back(tessomar::TimelinePlayer::create(
            {.timeline = timeline, .target = target, .loop = true}));
        players.back()->play();
    }
    // Players are advanced directly by a fixed 1/60, without stepping the platform, so the loop
    // times only their own work.
    for (auto _ : state)
        for (auto& player : players) player->enterFrame(1.0 / 60);
    benchmark::DoNotOptimize(target->sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TimelinesFrame)->Arg(100)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
