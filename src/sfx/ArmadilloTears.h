#pragma once

#include <array>
#include <memory>

#include "sfx/Effect.h"
#include "tessomar/ParticleEmitter.h"

namespace pb {

// The tickled armadillo's two streams of tears, one from each eye, which its
// owner moves with the head, turns on and off, and destroys with itself.
class ArmadilloTears : public Effect {
public:
    struct Options {
        tessomar::vec2 offset{0, 0};  // added to both eyes
    };
    struct Pose {
        tessomar::vec2 position{0, 0};
        double rotation = 0;
    };
    static constexpr std::array<tessomar::vec2, 2> kEyes = {tessomar::vec2{-4.5, -17},
                                                            tessomar::vec2{5.5, -17}};

    // The owner keeps it and destroys it.
    static std::shared_ptr<ArmadilloTears> create(const Options& options);

    void update(const Pose& pose);
    // Both do nothing when already in that state.
    void start();
    void stop();
    bool running() const { return running_; }
    const tessomar::ParticleEmitter& emitter(int eye) const { return *emitters_.at(eye); }

private:
    tessomar::vec2 offset_;
    bool running_ = false;
    std::array<std::shared_ptr<tessomar::ParticleEmitter>, 2> emitters_;
};

}  // namespace pb
