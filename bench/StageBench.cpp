// A play stage in steady play: 20 animals out at once on the spawn points of
// bench/data/benchStage.json, their show emitters and three emitter items, the
// spawner and the stage driven each frame, drawn with the recording renderer.
// Reports the median and p99 of the frame's CPU time and the heap allocations
// per frame once the stage has warmed up.

#include <cstdio>
#include <cstdlib>

#include "BenchWorld.h"
#include "FrameMeter.h"
#include "game/Environment.h"
#include "game/SpawnPoint.h"
#include "game/Spawner.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"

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
        phase = pb::AnimalPhase::Idle;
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

}  // namespace

int main() {
    pbbench::BenchWorld world({"misc", "animals"});
    auto& platform = world.platform;
    tessomar::ParticleTypes leaves;
    for (const auto& [name, type] : world.app.config.particles)
        if (type.spriteSet == "particle") leaves[name] = type;
    tessomar::ParticleEmitter::setup({.particles = leaves});
    pb::AnimalKinds kinds;
    kinds.add("fox", [](const pb::AnimalOptions& o) { return BenchFox::create(o); });
    auto stage = world.makeStage();
    auto spawner = pb::Spawner::create({.environment = stage, .quiet = true, .kinds = &kinds});

    auto frameHook = world.context.bus.on<tessomar::EnterFrame>([&](const tessomar::EnterFrame& e) {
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
    // Warm up: every animal out, the show emitters' half second over and the
    // particle arrays at their size; then the emitters start again every
    // second so that particles keep flowing.
    pbbench::FrameMeter meter(180, 1200);
    for (int f = 0; f < meter.frames(); ++f) {
        if (f % 60 == 0)
            for (const auto& point : stage->spawnPoints) point->showEmitter->start();
        meter.frame(platform, f);
    }
    std::printf(
        "stage: %d animals out, %zu spawn points, %zu items, peak %zu particles, %zu draw "
        "records\n",
        spawner->animalCount, stage->spawnPoints.size(), stage->items.size(), meter.peakParticles(),
        meter.renderer().records().size());
    meter.print();
    if (std::getenv("STAGE_BENCH_TRACE"))
        for (std::size_t i = 0; i < meter.allocations().size(); ++i)
            if (const long a = meter.allocations()[i])
                std::printf("frame %zu: %ld\n", i + meter.warmFrames(), a);
    frameHook.reset();
    spawner->destroy();
    stage->destroy();
    return 0;
}
