#pragma once

// The ambient items of a stage: clouds, suns, nests, lily pads, rain drops,
// blinking images, light rays, lightning and particle streams.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/items/DecorItem.h"
#include "game/items/StageItem.h"
#include "platform/Display.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/ParticleEmitter.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"
#include "tnt/TntTimer.h"
#include "tnt/TntTransition.h"

namespace pb {

// One cloud bobbing between two points; it can fade out and back in.
class Cloud : public StageItem, public tessomar::Actionable {
public:
    struct Options {
        platform::Group* group = nullptr;
        std::string animation = "top";  // "top", "bottom", "orange" or "grey"
        tessomar::vec2 up;
        tessomar::vec2 down;
        double seek = 0;  // seconds into its cycle, so clouds bob out of step
        bool visible = true;
    };
    static std::shared_ptr<Cloud> create(const Options& options);
    // Seconds of one leg of the bobbing, by animation.
    static double legDuration(const std::string& animation);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    void show() override;
    void hide() override;

    tessomar::Sprite& sprite() { return *sprite_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    void goDown(const tessomar::TimelineCall& call);
    void goUp(const tessomar::TimelineCall& call);
    void cancelFade();

    tessomar::vec2 up_, down_;
    std::shared_ptr<tessomar::Sprite> sprite_;
    std::shared_ptr<tessomar::TimelinePlayer> bobbing_;
    tessomar::Slot<tnt::TntTransition> fade_;
};

// A turning sun; it listens to the frame event itself, so it turns on during a pause.
class Sun : public StageItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        std::string color = "yellow";  // "yellow" or "orange"
        tessomar::vec2 position;
        bool move = false;  // also travels on a circle about the bottom middle
    };
    static std::shared_ptr<Sun> create(const Options& options);
    // Degrees a second, by colour.
    static double rotationSpeed(const std::string& color);

    // Owners (the title) slide the sun in by moving it themselves.
    std::shared_ptr<tessomar::Sprite> sprite;

private:
    void frame(double dt);

    double speed_ = 0;
    bool move_ = false;
    tessomar::vec2 position_;
};

// A bird's nest that shakes at every tap.
class Nest : public DecorItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
    };
    static std::shared_ptr<Nest> create(const Options& options);

    tessomar::Sprite& sprite() { return *sprite_; }

protected:
    void hitDecor(Gesture& gesture) override;

private:
    std::shared_ptr<tessomar::Sprite> sprite_;
};

// Lily pads bobbing on the water, with a set of ripples every two seconds.
class Lilypads : public StageItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
    };
    static std::shared_ptr<Lilypads> create(const Options& options);

    platform::Group& rippleGroup() { return *ripples_; }

private:
    void leg();
    void makeRipples();

    tessomar::vec2 position_;
    std::shared_ptr<platform::Group> ripples_;
    std::shared_ptr<tessomar::Sprite> sprite_;
    bool goingDown_ = true;
    tessomar::Slot<tnt::TntTransition> bob_;
};

// An invisible drip spot: two ripples 0.15 s apart every 3.15 s.
class RainDrop : public StageItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
    };
    static std::shared_ptr<RainDrop> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    double countdown() const { return countdown_; }

protected:
private:
    tessomar::vec2 position_;
    std::shared_ptr<platform::Group> ripples_;
    bool waiting_ = true;
    double countdown_ = 0;
};

// An image whose opacity pulses between two values.
class BlinkImage : public StageItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        std::string spriteSet;
        std::string image;  // the animation
        std::optional<tessomar::Anchor> anchor;
        tessomar::vec2 position;
        double rotation = 0;
        double min = 0;  // may be above max: then it first fades out
        double max = 1;
        double period = 2;  // seconds of one whole pulse
    };
    static std::shared_ptr<BlinkImage> create(const Options& options);

    tessomar::Sprite& sprite() { return *sprite_; }

private:
    void pulse();

    std::shared_ptr<tessomar::Sprite> sprite_;
    double min_ = 0, max_ = 1, half_ = 1;
    bool towardsMax_ = true;
    tessomar::Slot<tnt::TntTransition> tween_;
};

// Sixteen light rays turning about a point.
class Lines : public StageItem {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        double rotationSpeed = 3;  // degrees a second
        bool visible = true;
    };
    static std::shared_ptr<Lines> create(const Options& options);

    void show() override;
    void hide() override;
    platform::Group& group() { return *group_; }
    bool turning() const { return static_cast<bool>(turning_); }

private:
    void startTurning();
    void stopTurning();
    void cancelFade();

    std::shared_ptr<platform::Group> group_;
    std::vector<std::shared_ptr<tessomar::Sprite>> rays_;
    double rotationSpeed_ = 3;
    tessomar::Slot<tnt::TntTransition> turning_;
    tessomar::Slot<tnt::TntTransition> fade_;
};

// A lightning bolt that flashes twice with thunder, by itself every 3 to 10 s
// while `autoStrike` is set.
class Lightning : public StageItem, public tessomar::Actionable {
public:
    struct Options {
        platform::Group* group = nullptr;
        std::string animation = "center";  // "left", "center" or "right"
        std::optional<tessomar::Anchor> anchor;
        tessomar::vec2 position;
        bool start = false;
        bool autoStrike = false;  // the layouts' "auto"
    };
    static std::shared_ptr<Lightning> create(const Options& options);

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    void startLightning();
    void stopLightning();
    void strike();
    bool waiting() const { return static_cast<bool>(timer_); }
    tessomar::Sprite& sprite() { return *sprite_; }

    // Owners may change it while the bolt waits.
    bool autoStrike = false;

protected:
    const tessomar::ActionTable& actions() const override;

private:
    void flash();
    void thunder();
    void dark();

    std::shared_ptr<tessomar::Sprite> sprite_;
    std::shared_ptr<tessomar::TimelinePlayer> strike_;
    tessomar::Slot<tnt::TntTimer> timer_;
};

// A looping particle stream (leaves, petals, rain, snow).
class EmitterItem : public StageItem {
public:
    // Defaults: its own group in the stage layer, looping, started at once.
    static std::shared_ptr<EmitterItem> create(tessomar::ParticleEmitter::Options options);

    void start();
    void stop();
    tessomar::ParticleEmitter& emitter() { return *emitter_; }

private:
    std::shared_ptr<tessomar::ParticleEmitter> emitter_;
};

}  // namespace pb
