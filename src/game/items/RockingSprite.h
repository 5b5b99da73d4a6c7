#pragma once

#include <memory>

#include "tessomar/Sprite.h"

namespace tnt {
class TntTransition;
}

namespace pb {

// A sprite that rocks about its anchor for ever, one eased swing from side to
// side per period, starting at a side drawn at random. Its tweens pause with
// the game.
class RockingSprite : public tessomar::Sprite {
public:
    struct Options {
        tessomar::Sprite::Options sprite;
        double rotationAngle = 0;   // the whole swing, degrees
        double rotationPeriod = 1;  // seconds of one swing
    };

    static std::shared_ptr<RockingSprite> create(const Options& options);

    double amplitude = 0;
    bool goingRight = true;

private:
    void swing();

    double period_ = 1;
    std::shared_ptr<tnt::TntTransition> tween_;
};

}  // namespace pb
