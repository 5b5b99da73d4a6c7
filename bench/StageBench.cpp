// A play stage in steady play: 20 animals out at once on the spawn points of
// bench/data/benchStage.json, their show emitters and three emitter items, the
// spawner and the stage driven each frame, drawn with the recording renderer.
// Reports the median and p99 of the frame's CPU time and the heap allocations
// per frame once the stage has warmed up.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "App.h"
#include "BenchPlatform.h"
#include "config/BuildTree.h"
#include "config/Config.h"
#include "game/Environment.h"
#include "game/RogueTracker.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/StageLayouts.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "platform/Assets.h"
#include "platform/Renderer.h"
#include "tessomar/Context.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A fox that comes out and stays: a sprite on its spawn point's group.
class BenchFox : public pb::AnimalInterface {
public:
    static std::shared_ptr<BenchFox> create(const pb::AnimalOptions& options) {
        auto self = make<BenchFox>();
        self->type = options.type;
        return self;
    }
    void show(const pb::AnimalShowOptions& options) override {
        phase = "idle";
        vulnerable = true;
        spawnPoint = options.spawnPoint;
        const auto& poses = options.spawnPoint->getPosition(type);
        position = poses.target.position;
        if (!std::getenv("STAGE_BENCH_NO_SPRITES"))
            sprite_ = tessomar::Sprite::create(
                {.spriteSet = "fox",
                 .animation = "idle",
                 .display = {.group = options.spawnPoint->group.get(), .position = position}});
        options.spawnPoint->reserve(sharedSelf<BenchFox>());
    }
    void hide(bool) override {}
    void die(const pb::AnimalDieOptions&) override {}
    bool collide(const tessomar::vec2&) const override { return false; }
    tessomar::obb hitArea() const override { return tessomar::obb(position, 30, 30); }
    tessomar::vec2 getPosition() const override { return position; }
    void enterFrame(const pb::Frame& frame) override {
        if (!frame.paused) time += frame.dt;
    }

protected:
    void onDestroy() override {
        if (auto point = spawnPoint.lock(); point && point->animal.get() == this)
            point->free({.noCooldown = true});
        if (sprite_ && sprite_->alive()) sprite_->destroy();
        AnimalInterface::onDestroy();
    }

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main() {
    platform::Platform platform(pbbench::headless());
    tessomar::Context context(platform);
    pb::App app(context);
    app.config = pb::loadConfig();
    app.groups.create(platform.stage());
    const auto sprites = (platform::assetRoot() / "runtimedata/graphics/sprites/").string();
    tessomar::Sprite::setup(
        {.imagePath = sprites, .datapath = sprites, .animationData = app.config.sprites});
    tessomar::Sprite::loadSheets(std::vector<std::string>{"misc", "animals"});
    tessomar::ParticleTypes leaves;
    for (const auto& [name, type] : app.config.particles)
        if (type.spriteSet == "particle") leaves[name] = type;
    tessomar::ParticleEmitter::setup({.particles = leaves});
    platform.particles().startAutoUpdate();
    auto tracker = pb::RogueTracker::create();

    pb::StageLayouts layouts({.folder = std::filesystem::path(pb::sourceTreeDir()) / "bench/data",
                              .ids = {"benchStage"}});
    pb::AnimalKinds kinds;
    kinds.add("fox", [](const pb::AnimalOptions& o) { return BenchFox::create(o); });
    auto stage = pb::Environment::create({.id = "benchStage", .layouts = &layouts});
    auto spawner = pb::Spawner::create({.environment = stage, .quiet = true, .kinds = &kinds});

    auto frameHook = context.bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame& e) {
        const pb::Frame frame{e.time, e.dt, false};
        spawner->enterFrame(frame);
        stage->enterFrame(frame);
    });
    for (int i = 0; i < 20; ++i) {
        pb::Spawner::AnimalRequest fox;
        fox.attributes = {{"type", "fox"}, {"doNotHide", true}};
        fox.autoAdd = true;
        spawner->createAnimal(fox);
    }
    platform::RecordingRenderer renderer;
    // Warm up: every animal out, the show emitters' half second over and the
    // particle arrays at their size; then the emitters start again every
    // second so that particles keep flowing.
    const int warmFrames = 180, measuredFrames = 1200;
    std::vector<double> ms;
    std::vector<long> allocs;
    ms.reserve(measuredFrames);
    allocs.reserve(measuredFrames);
    std::size_t peakParticles = 0;
    for (int f = 0; f < warmFrames + measuredFrames; ++f) {
        if (f % 60 == 0)
            for (const auto& point : stage->spawnPoints) point->showEmitter->start();
        const long before = allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        platform.step();
        platform::drawStage(platform.stage(), renderer);
        const auto t1 = std::chrono::steady_clock::now();
        const long after = allocations.load();
        if (f < warmFrames) continue;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        allocs.push_back(after - before);
        peakParticles = std::max(peakParticles, platform.particles().liveParticles());
    }
    long totalAllocs = 0;
    for (long a : allocs) totalAllocs += a;
    std::printf(
        "stage: %d animals out, %zu spawn points, %zu items, peak %zu particles, %zu draw "
        "records\n",
        spawner->animalCount, stage->spawnPoints.size(), stage->items.size(), peakParticles,
        renderer.records().size());
    std::printf("frame (step + record): median %.3f ms, p99 %.3f ms over %d frames\n",
                percentile(ms, 0.5), percentile(ms, 0.99), measuredFrames);
    std::printf("allocations per frame: mean %.2f, median %.0f, max %ld\n",
                static_cast<double>(totalAllocs) / measuredFrames,
                percentile(std::vector<double>(allocs.begin(), allocs.end()), 0.5),
                *std::max_element(allocs.begin(), allocs.end()));
    if (std::getenv("STAGE_BENCH_TRACE"))
        for (std::size_t i = 0; i < allocs.size(); ++i)
            if (allocs[i]) std::printf("frame %zu: %ld\n", i + warmFrames, allocs[i]);
    frameHook.reset();
    spawner->destroy();
    stage->destroy();
    tracker->destroy();
    tessomar::Sprite::tearDown();
    return 0;
}
