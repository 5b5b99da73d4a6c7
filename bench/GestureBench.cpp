// Cost of the gesture work a busy level does: every open finger driven each
// frame with the objects following it, and one slice announced to a crowd of
// swipe targets that clip the stroke against their boxes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "App.h"
#include "BenchPlatform.h"
#include "game/Frame.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/GestureDetector.h"
#include "game/GestureTarget.h"
#include "game/animals/Rabbit.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "tessomar/Context.h"
#include "tessomar/Object.h"
#include "tessomar/math/obb.h"

namespace {

// The platform, the framework and the game's tables, as a level has them.
struct Game {
    platform::Platform platform{pbbench::headless()};
    tessomar::Context fw{platform};
    pb::App app{fw};
    Game() { app.config = pb::loadConfig(); }
};

// A swipe target in a row across the screen, or a follower of the finger.
class Target : public tessomar::Object, public pb::GestureTarget {
public:
    tessomar::obb box;
    std::vector<tessomar::Subscription> subs;
    int frames = 0;

    static std::shared_ptr<Target> create(tessomar::vec2 at, bool follows) {
        auto self = make<Target>();
        self->box = tessomar::obb(at, 20, 20, 15);
        std::weak_ptr<Target> weak = self;
        auto& bus = tessomar::ctx().bus;
        if (follows) {
            self->subs.push_back(bus.on<pb::GestureStarted>([weak](const pb::GestureStarted& e) {
                if (auto t = weak.lock()) e.gesture->addListener(t);
            }));
        } else {
            self->subs.push_back(bus.on<pb::SwipeDetected>([weak](const pb::SwipeDetected& e) {
                auto t = weak.lock();
                const auto cut =
                    t->box.collideLine(e.gesture->firstPoint(), e.gesture->lastPoint());
                if (cut.collides) e.gesture->registerSwipe(t, pb::Rabbit::kSwipePriority, cut);
            }));
        }
        return self;
    }
    std::uint64_t targetId() const override { return id(); }
    tessomar::vec2 getPosition() const override { return box.center; }
    void hit(pb::Gesture& gesture) override { gesture.addHit(pb::HitType::Swipe); }
    void gestureContinued(pb::Gesture&) override { ++frames; }
};

// N fingers held down, each followed by two objects, through whole frames.
void BM_HeldFingersFrame(benchmark::State& state) {
    Game game;
    auto detector = pb::GestureDetector::create();
    auto frame = game.fw.bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame& e) {
        detector->enterFrame({e.time, e.dt, false});
    });
    std::vector<std::shared_ptr<Target>> followers;
    for (int i = 0; i < 2; ++i) followers.push_back(Target::create({0, 0}, true));
    game.platform.step();
    for (int i = 0; i < state.range(0); ++i) game.platform.input().touchBegan({20.0 + 25 * i, 100});
    for (int i = 0; i < 60; ++i) game.platform.step();  // past the tap and the push
    for (auto _ : state) game.platform.step();
    state.counters["gestures"] = static_cast<double>(detector->gestureCount());
}
BENCHMARK(BM_HeldFingersFrame)->Arg(1)->Arg(5)->Arg(10);

// One final slice across N targets standing in a row.
void BM_SliceThroughTargets(benchmark::State& state) {
    Game game;
    std::vector<std::shared_ptr<Target>> row;
    for (int i = 0; i < state.range(0); ++i)
        row.push_back(Target::create({10.0 + 300.0 * i / state.range(0), 100}, false));
    platform::DisplayEvent moved;
    moved.name = "touch";
    moved.phase = platform::TouchPhase::Moved;
    moved.x = 315;
    moved.y = 105;
    for (auto _ : state) {
        auto gesture = pb::Gesture::create({.position = {5, 95}});
        gesture->touch(moved);
        benchmark::DoNotOptimize(gesture->hitCount());
        gesture->destroy();
    }
}
BENCHMARK(BM_SliceThroughTargets)->Arg(1)->Arg(10)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
