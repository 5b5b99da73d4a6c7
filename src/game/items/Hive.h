#pragma once

#include <memory>
#include <optional>

#include "game/ClaimPriority.h"
#include "game/GestureTarget.h"
#include "game/RogueElement.h"
#include "sfx/Bees.h"
#include "tessomar/EventBus.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/obb.h"
#include "tessomar/math/vec2.h"

namespace pb {

class AnimalInterface;

// A beehive falling from the top of the screen with its bees: slice it and it
// flies along the stroke, and the level that owns the bear tells it when it
// strikes. A rogue element: the tracker drives it and ends it with the stage.
class Hive : public RogueElement, public GestureTarget {
public:
    static constexpr ClaimPriority kSwipePriority = ClaimPriority::swipe("hive", 2);

    struct Options {
        tessomar::vec2 position;
        double maxSpeed = 0;
        double delay = 0;             // seconds hanging above the screen before it falls
        tessomar::vec2 bearPosition;  // where the developer auto-hit aims
    };
    static std::shared_ptr<Hive> create(const Options& options);

    enum class Phase { Idle, Hit, Fall };
    Phase phase() const { return phase_; }
    const tessomar::vec2& position() const { return position_; }
    const tessomar::vec2& velocity() const { return velocity_; }
    double rotation() const { return rotation_; }
    double maxSpeed() const { return maxSpeed_; }
    const tessomar::obb& hitBox() const { return hitBox_; }
    bool hasBees() const { return static_cast<bool>(bees_); }

    bool hasEnterFrame() const override { return true; }
    void enterFrame(const tessomar::Frame& frame) override;
    // Whether the point lies in its hit box.
    bool collide(const tessomar::vec2& point) const { return hitBox_.containsPoint(point); }
    // It struck a bear: it bounces off, loses its bees and falls away.
    void hitBear();
    // A swiped hive that meets a bear with health strikes it: the bear takes
    // its hit and the hive falls away. Whether it struck.
    bool strike(AnimalInterface& bear);

    std::uint64_t targetId() const override { return id(); }
    tessomar::vec2 getPosition() const override { return position_; }
    void hit(Gesture& gesture) override;
    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;

    static constexpr double kGravity = 200;
    static constexpr double kThrowSpeed = 400;

protected:
    // Not a release: the gestures still following it and the tracker let go of it here.
    void onDestroy() override;

private:
    void gestureStarted(Gesture& gesture);
    void swipeDetected(Gesture& gesture);
    bool takesStrokes() const { return phase_ == Phase::Idle && delay_ <= 0; }
    // Sent flying along the stroke from `from` to `to`; counted on the gesture when there is one.
    void throwAlong(const tessomar::vec2& from, const tessomar::vec2& to, Gesture* gesture);
    void updateHitBox();

    tessomar::vec2 position_, velocity_, bearPosition_;
    double rotation_ = 0, rotationSpeed_ = 0, maxSpeed_ = 0, delay_ = 0;
    bool falling_ = false;
    Phase phase_ = Phase::Idle;
    tessomar::obb hitBox_;
    tessomar::vec2 boxOffset_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> sprite_;
    tessomar::Slot<Bees> bees_;
    std::shared_ptr<tessomar::Sound> spawnSound_;
    // Gestures it follows, so it can let go of them when it goes.
    std::vector<std::weak_ptr<Gesture>> following_;
};

}  // namespace pb
