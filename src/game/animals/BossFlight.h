#pragma once

#include <memory>

#include "platform/Display.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

class Animal;

// The finish of a boss beaten in its last wave: flung up out of the screen,
// spinning, it falls back onto its landing point while its shadow grows under
// it. The kind starts it, steps it in its frame and does its own landing.
// Its spawn point still holds and drives the animal meanwhile.
class BossFlight {
public:
    struct Path {
        double x = 160;  // of the top and of the landing point
        double landingY = 115;
        double fallSpin = 320;  // degrees a second on the way down
        tessomar::vec2 shadowPosition{160, 125};
    };

    static constexpr double kTopY = -100;
    static constexpr double kFlightSpeed = 150;  // units a second, at most
    static constexpr double kFlightSpin = 540;
    static constexpr double kFallSpeed = 200;
    static constexpr double kShadowOpacity = 0.75;

    explicit BossFlight(Path path) : path_(path) {}

    // The shadow, unseen, in the dead-boss group, owned by the boss; none
    // without the group (a bear of the speedrun or a challenge never flies).
    void makeShadow(tessomar::Object& boss, const std::weak_ptr<platform::Group>& deadBossGroup);
    // "flying" from where it is on the screen, upright and untinted; its
    // group moves into the dead-boss group, above the scenery.
    void start(Animal& animal);
    // One frame of "flying" or "falling"; true on the frame it lands, set
    // upright on the landing point.
    bool step(Animal& animal, double dt);

    std::shared_ptr<tessomar::Sprite> shadow;
    tessomar::vec2 velocity;
    double rotationSpeed = 0;

private:
    Path path_;
};

}  // namespace pb
