/*
 * Declares three frame-driven items that take their hit circle and tap handling from DecorItem.
 * create() sets one up, enterFrame() advances it, and claimed() sends it elsewhere after a tap.
 * Two of them keep separate visible and outside flags, since hide() starts a flight off the screen
 * and the sprite disappears only at its end; the third has no such exit.
 */
#pragma once

// The small creatures that liven a stage and flee a tap: butterflies, the
// dragonfly and the forager bee.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/items/DecorItem.h"
#include "platform/Display.h"
#include "tessomar/Colour.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

// Steers towards a random target that is replaced when its time is up, whether it was reached or
// not.
class Butterfly : public DecorItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        std::string color = "yellow";  // "yellow" or "blue"
    };
    static std::shared_ptr<Butterfly> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    // Flies off by the left edge, and back into its roaming box.
    void hide() override;
    void show() override;

    const tessomar::vec2& position() const { return position_; }
    const tessomar::vec2& target() const { return target_; }
    double speedFactor() const { return speedFactor_; }
    // Turns false at hide(), while the butterfly is still flying off; outside() tells when it has
    // gone.
    bool visible() const { return visible_; }
    bool outside() const { return outside_; }
    tessomar::Sprite& sprite() { return *sprite_; }

    static constexpr double kMaxSpeed = 150;
    static constexpr double kScaredFactor = 2.5;
    static inline const tessomar::vec2 kExit{-20, 160};

protected:
    // On its way out it ignores taps, as a tap would set a new target and spoil the exit.
    bool claimsTaps() const override { return visible_; }
    void claimed(Gesture& gesture) override;

private:
    void newTarget();

    tessomar::vec2 position_, velocity_{0, 0}, target_;
    double nextTarget_ = 0;
    double speedFactor_ = 1;
    bool visible_ = true;
    // Halts enterFrame() altogether until show() clears it.
    bool outside_ = false;
    std::shared_ptr<tessomar::Sprite> sprite_;
};

// Alternates straight darts with hovering rests of 0.75 to 1.5 s.
class Dragonfly : public DecorItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
    };
    static std::shared_ptr<Dragonfly> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    void hide() override;
    void show() override;

    // The flight path without the bob; the sprite and hit circle sit up to 3 units above or below
    // it.
    const tessomar::vec2& position() const { return position_; }
    bool darting() const { return moving_; }
    bool visible() const { return visible_; }
    bool outside() const { return outside_; }
    tessomar::Sprite& sprite() { return *sprite_; }

    static constexpr double kSpeed = 300;
    static inline const tessomar::vec2 kExit{-50, 160};

protected:
    bool claimsTaps() const override { return visible_; }
    void claimed(Gesture& gesture) override;

private:
    void dartTo(const tessomar::vec2& target);
    void place();

    tessomar::vec2 position_, bob_{0, 0}, velocity_{0, 0};
    bool moving_ = false;
    // Time left of the dart, or of the rest while moving_ is false.
    double timeLeft_ = 0;
    bool visible_ = true;
    bool outside_ = false;
    std::shared_ptr<tessomar::Sprite> sprite_;
};

class Bee : public DecorItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        std::vector<tessomar::vec2> flowers;  // at least one
        double foragingDuration = 3;
        // An index out of range counts as unset, and the first flower is then drawn at random.
        std::optional<std::size_t> firstFlower;  // index into flowers
    };
    static std::shared_ptr<Bee> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;

    enum class Phase { Moving, Foraging };
    Phase phase() const { return phase_; }
    std::size_t flower() const { return flower_; }
    const tessomar::vec2& position() const { return position_; }
    double speedFactor() const { return speedFactor_; }
    tessomar::Sprite& sprite() { return *sprite_; }

protected:
    void claimed(Gesture& gesture) override;

private:
    // Sets the bee moving again from either phase, so a tap also cuts foraging short.
    void chooseFlower(std::optional<std::size_t> index);

    tessomar::vec2 position_, velocity_{0, 0}, target_;
    std::vector<tessomar::vec2> flowers_;
    double foragingDuration_ = 3;
    std::size_t flower_ = 0;
    // False only until the first choice, so that flower 0 isn't ruled out as the current one.
    bool hasFlower_ = false;
    Phase phase_ = Phase::Moving;
    bool facingRight_ = true;
    // 2.5 after a tap, back to 1 at the next choice of flower.
    double speedFactor_ = 1;
    double countdown_ = 0;
    std::shared_ptr<tessomar::Sprite> sprite_;
};

}  // namespace pb
