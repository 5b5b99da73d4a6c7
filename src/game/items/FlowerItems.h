#pragma once

// Flowers and mushrooms that stand on the ground, sway, and answer a tap.

#include <memory>
#include <string>

#include "game/items/DecorItem.h"
#include "tessomar/Actions.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tnt/TntTimer.h"
#include "tnt/TntTransition.h"

namespace pb {

// A flower bursts into petals when tapped, stays broken for 0.35 s after the
// last tap and regrows.
class Flower : public DecorItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        std::string color = "blue";  // "turquoise", "orange", "blue" or "velvet"
    };
    static std::shared_ptr<Flower> create(const Options& options);

    enum class Phase { Moving, Spawning };
    Phase phase() const { return phase_; }
    bool swayingRight() const { return right_; }
    double legTime() const { return legTime_; }
    tessomar::Sprite& sprite() { return *sprite_; }

    static constexpr double kLean = 7.5;

protected:
    void hitDecor(Gesture& gesture) override;

private:
    void sway();
    void regrow();

    tessomar::vec2 position_;
    double pan_ = 0;
    Phase phase_ = Phase::Moving;
    bool right_ = true;
    double legTime_ = 0.5;
    std::shared_ptr<tessomar::ParticleEmitter> petals_;
    std::shared_ptr<tessomar::Sprite> sprite_;
    tessomar::Slot<tnt::TntTransition> tween_;
    tessomar::Slot<tnt::TntTimer> regrowTimer_;
};

// A mushroom swings about its foot; a tap squashes it for a second.
class Mushroom : public DecorItem, public tessomar::Actionable {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        std::string look = "normal";  // the layouts' "type": "normal", "bad" or "shiny"
        std::string color = "green";  // "green", "red" or "blue"
    };
    static std::shared_ptr<Mushroom> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    // A new look, keeping the angle; the swing and a recovery go on.
    void setStyle(const std::string& look);

    bool squashed() const { return static_cast<bool>(recovery_); }
    double legTime() const { return legTime_; }
    tessomar::Sprite& sprite() { return *sprite_; }

    static constexpr double kLean = 7.5;

protected:
    const tessomar::ActionTable& actions() const override;
    void hitDecor(Gesture& gesture) override;

private:
    void swingRight(const tessomar::TimelineCall& call);
    void swingLeft(const tessomar::TimelineCall& call);
    void makeSprite(const std::string& look, double rotation);

    std::string color_;
    tessomar::vec2 position_;
    double pan_ = 0;
    double legTime_ = 1.5;
    std::shared_ptr<platform::Group> group_;
    tessomar::Slot<tessomar::Sprite> sprite_;
    std::shared_ptr<tessomar::TimelinePlayer> swing_;
    tessomar::Slot<tnt::TntTimer> recovery_;
};

}  // namespace pb
