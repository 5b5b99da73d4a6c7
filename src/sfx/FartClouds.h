#pragma once

#include <functional>
#include <memory>

#include "sfx/Effect.h"
#include "tessomar/ParticleEmitter.h"

namespace pb {

// A farting skunk (or the skunk challenge's vent): a puffing emitter and,
// once the skunk's clouds delay has passed on its own clock (real time times
// the speed), one screen-wide stink cloud per clouds period, up to the cap of
// live clouds. `stop` ends the puffing and the controller 3 s later; clouds
// already made live on.
class FartClouds : public Effect {
public:
    struct Options {
        // In the coordinates of the parent group.
        tessomar::vec2 position{0, 0};
        double rotation = 0;
        platform::Group* parent = nullptr;  // default: the layer `level`
        bool insertAbove = false;           // on top of the parent, else at its very bottom
        double speed = 1;
        // Hears each stink cloud it makes (a lesson keeps them to clear on close).
        std::function<void(const std::shared_ptr<RogueElement>&)> onCloud;
    };

    // The owner keeps it until `stop` (a purge may end it first).
    static std::shared_ptr<FartClouds> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const Frame& frame) override;
    void stop();

    bool farting() const { return farting_; }
    double time() const { return time_; }
    platform::Group& group() { return *group_; }

private:
    bool farting_ = true;
    double speed_ = 1;
    std::function<void(const std::shared_ptr<RogueElement>&)> onCloud_;
    double time_ = 0;
    double timeSinceLastSpawn_ = 0;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::ParticleEmitter> emitter_;
};

}  // namespace pb
