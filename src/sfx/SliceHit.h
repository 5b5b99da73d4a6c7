#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/DataFile.h"
#include "sfx/Effect.h"
#include "sfx/Stroke.h"
#include "tessomar/EventBus.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"

namespace pb {

// A slice through an animal: the trail, blood sprayed along the cut and, on
// a kill, the animal's dead picture cut in two along the stroke, each half
// masked to its side of the line and thrown off it as debris. The blood
// follows the cut for 0.15 s on the frame event, so it finishes in a pause.
class SliceHit : public Effect {
public:
    struct Options {
        Stroke gesture;
        tessomar::vec2 position{0, 0};  // the animal's centre
        double rotation = 0;            // the animal's
        bool dead = false;
        // The animal's own sprite, given up to become the first half.
        std::shared_ptr<tessomar::Sprite> sprite;
        std::string spriteSet;
        platform::Group* group = nullptr;  // of the halves; default the layer `deadAnimals`
        double scale = 1;
        double opacity = 1;
        std::optional<tessomar::Colour> tint;
        std::optional<tessomar::vec2> velocity;  // of a flying or thrown animal
        std::optional<VecRange> velocityRange;   // in place of the gibs' start velocity
        bool noBlood = false;
        bool lcdHandheld = false;
    };

    // Where the cut lies. Vectors use the vec2 convention (angle 0 along +y);
    // the stroke's angle is 0 along +x.
    struct Geometry {
        tessomar::vec2 direction;  // d, the unit direction of the stroke
        tessomar::vec2 offset;     // o, the cut point from the centre, in the animal's frame
        tessomar::vec2 cutPoint;   // c, on the screen
        tessomar::vec2 bloodStart, bloodEnd;
        // Per half: the mask's turn and place in the image, and the push off the line.
        std::array<double, 2> maskRotation{};
        tessomar::vec2 maskPosition;
        std::array<tessomar::vec2, 2> push;
        // The blood emitters' turns, each spraying to its own side of the cut,
        // and the splatter's, along the stroke.
        std::array<double, 2> bloodRotation{};
        double splatterRotation = 0;
    };
    static Geometry geometry(const Stroke& stroke, const tessomar::vec2& position, double rotation,
                             double scale);

    // Nothing when it ended at once (no blood to carry along the cut).
    static std::weak_ptr<SliceHit> create(const Options& options);

    // The halves thrown by the latest slice, while they live (for tests and
    // the fixture's look).
    static std::vector<std::weak_ptr<tessomar::Sprite>> lastHalves();

    double time() const { return time_; }
    const std::vector<std::shared_ptr<tessomar::ParticleEmitter>>& emitters() const {
        return emitters_;
    }

private:
    void carryBlood(double dt);

    double time_ = 0;
    tessomar::vec2 emitterStartPosition_, emitterEndPosition_;
    std::vector<std::shared_ptr<tessomar::ParticleEmitter>> emitters_;
};

}  // namespace pb
