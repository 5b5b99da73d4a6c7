#pragma once

#include <any>
#include <memory>
#include <optional>

#include "platform/Display.h"
#include "tessomar/RogueElement.h"
#include "tessomar/math/vec2.h"

namespace tessomar {

// A piece of debris: takes over a display object and flings it under constant
// acceleration, spinning or facing its motion and optionally fading, until its
// lifetime ends, it has faded out or it has left the screen. A rogue element:
// it outlives whatever threw it and goes with the other rogues at a scene change.
class Chunk : public RogueElement {
public:
    struct Options {
        std::shared_ptr<platform::DisplayObject> target;
        // The wrapper that owns the target (usually a Sprite); destroyed at the end.
        std::shared_ptr<Object> associatedObject;
        vec2 startVelocity{0, 0};        // units per second
        vec2 acceleration{0, 0};         // units per second squared
        double rotation = 0;             // spin, degrees per second
        std::optional<double> lifetime;  // seconds
        std::optional<double> fade;      // seconds from 1 to 0, counted from creation
        bool autoRotate = false;         // face the velocity; the spin is ignored
        std::any userdata;
        bool pausable = true;  // stands still while the game is paused
    };

    // The target keeps its position, rotation and opacity; the chunk owns it
    // (and the associated object) from now on.
    static std::shared_ptr<Chunk> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const Frame& frame) override;

    std::shared_ptr<platform::DisplayObject> target;
    std::shared_ptr<Object> associatedObject;
    vec2 velocity{0, 0};
    vec2 acceleration{0, 0};
    double rotation = 0;
    std::optional<double> lifetime;
    double duration = 0;  // seconds lived, counted only in frames that move it
    std::optional<double> fade;
    bool autoRotate = false;
    std::any userdata;
    bool pausable = true;

protected:
    void onDestroy() override;

private:
    bool offScreen() const;
};

}  // namespace tessomar
