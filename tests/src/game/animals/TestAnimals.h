#pragma once

// Stand-ins for the animals, for the gesture, spawning and stage tests until
// the real kinds exist: a ground kind and a flyer that offer the common animal
// interface and keep the animals' side of the gesture contract (claims only
// while alive and vulnerable, hits counted on the gesture, kills, potential
// mistakes, attachment with give-back on release).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ClaimPriority.h"
#include "game/Frame.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "game/GestureDetector.h"
#include "game/GestureTarget.h"
#include "game/animals/AnimalInterface.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/Fox.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Raccoon.h"
#include "game/animals/Wolf.h"
#include "game/items/DecorItem.h"
#include "support/TestRuntime.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/math/obb.h"

namespace pbtest {

using Trace = std::vector<std::string>;

// The claim priorities the stand-ins claim with: those the real kinds declare,
// and those of the kinds that have no class yet, declared here as such a kind
// will declare its own.
namespace claims {
using pb::ClaimPriority;
inline constexpr ClaimPriority kFox = pb::Fox::kTapPriority;
inline constexpr ClaimPriority kWolf = pb::Wolf::kTapPriority;
inline constexpr ClaimPriority kPorcupine = pb::Porcupine::kTapPriority;
inline constexpr ClaimPriority kFlyingPorcupine = pb::Porcupine::kFlyingTapPriority;
inline constexpr ClaimPriority kPorcupineSwipe = pb::Porcupine::kSwipePriority;
inline constexpr ClaimPriority kRabbit = pb::Rabbit::kSwipePriority;
inline constexpr ClaimPriority kRaccoon = pb::Raccoon::kSwipePriority;
inline constexpr ClaimPriority kMissedRaccoon = pb::Raccoon::kMissedSwipePriority;
inline constexpr ClaimPriority kDecor = pb::DecorItem::kTapPriority;
inline constexpr ClaimPriority kBird = ClaimPriority::tap("bird", 8);
inline constexpr ClaimPriority kWildboar = ClaimPriority::tap("wildboar", 6);
inline constexpr ClaimPriority kTortoise = ClaimPriority::tap("tortoise", 3);
inline constexpr ClaimPriority kBat = ClaimPriority::swipe("bat", 5);
}  // namespace claims

// "t1": the gesture by its finger.
std::string fingerOf(const pb::Gesture& gesture);

// What an animal does when its potential mistake takes a gesture over.
enum class Consequence {
    None,
    Mistake,         // a porcupine: "mistake" {type}
    CounteredSlice,  // a raccoon: "gestureMissed" {noDamage true}
};

class TestAnimal : public pb::AnimalInterface {
public:
    struct Options {
        std::string name = "fox";  // in the trace
        std::string type = "fox";
        tessomar::vec2 position;
        double width = 30;
        double height = 30;
        int health = 1;
        bool vulnerable = true;
        std::optional<pb::ClaimPriority> tapPriority;    // none: no tap claims
        std::optional<pb::ClaimPriority> swipePriority;  // none: no swipe claims
        // Set: its hit only registers this potential mistake (a porcupine, a
        // raccoon slashed against its arrow).
        std::optional<pb::ClaimPriority> mistakePriority;
        Consequence consequence = Consequence::None;
        // Its mistake needs no other claim to lose against (a flying porcupine,
        // a raccoon slashed against its arrow): unless the gesture holds a big
        // hit, it happens at once.
        bool mistakeAtOnce = false;
        // Set: it attaches itself to a gesture that starts on it with this hit
        // (a tortoise holds with "push", a big-gesture kind with "big").
        std::optional<pb::HitType> holds;
        int holdFramesToKill = 0;  // 0: the hold never succeeds
        // Also gives back its tap hit on release and ignores that gesture's
        // next tap (the tortoise).
        bool givesBackTap = false;
        bool doNotHide = false;  // shown by a spawner: never escapes by idle time
        Trace* trace = nullptr;
    };

    tessomar::obb hitBox;
    int endedCalls = 0;

    tessomar::vec2 getPosition() const override { return hitBox.center; }
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override { return hitBox; }
    void show(const pb::AnimalShowOptions& options) override;
    void hide(bool force = false) override;
    void die(const pb::AnimalDieOptions& options = {}) override;
    using pb::AnimalInterface::hit;
    void hit(pb::Gesture& gesture) override;
    bool takesMistakes() const override { return options_.mistakePriority.has_value(); }
    void mistakeHit(pb::Gesture& gesture) override;
    void gestureContinued(pb::Gesture& gesture) override;
    void gestureEnded(pb::Gesture& gesture) override;

    void enterFrame(const pb::Frame& frame) override;

protected:
    void setUp(const Options& options);
    void note(const std::string& line);
    void escaped();
    std::shared_ptr<TestAnimal> self();

    bool shown_ = false;  // by a spawner, rather than made in place by a test
    double speed_ = 1;
    double maxIdleTime_ = 2.5;
    double idleTime_ = 0;
    double progress_ = 0;  // of the slide out, 0 to 1
    double bodyTime_ = 0;
    bool rogue_ = false;
    tessomar::vec2 from_, to_;
    void onDestroy() override;

    Options options_;
    std::vector<tessomar::Subscription> subscriptions_;

private:
    void tapDetected(pb::Gesture& gesture);
    void swipeDetected(pb::Gesture& gesture);
    void gestureStarted(pb::Gesture& gesture);
    bool claimable() const { return alive() && hp > 0 && vulnerable; }

    std::weak_ptr<pb::Gesture> held_;
    std::weak_ptr<pb::Gesture> ignoredTap_;
    int heldFrames_ = 0;
    bool holdSucceeded_ = false;
    bool countedTap_ = false;
};

// An animal at a spawn point: it stays where it was shown.
class TestGroundAnimal : public TestAnimal {
public:
    static std::shared_ptr<TestGroundAnimal> create(const Options& options);
};

// A bird or a bat: it flies on its own and, killed, leaves a tap box that
// absorbs the taps still aimed at it.
class TestFlyer : public TestAnimal {
public:
    struct FlyerOptions {
        Options animal;
        tessomar::vec2 velocity;  // units per second
        double deadBoxDuration = 0.5;
    };
    static std::shared_ptr<TestFlyer> create(const FlyerOptions& options);
    void enterFrame(const pb::Frame& frame) override;
    void hide(bool force = false) override;
    void die(const pb::AnimalDieOptions& options = {}) override;

protected:
    void setUpFlyer(const FlyerOptions& options);

private:
    tessomar::vec2 velocity_;
    double deadBoxDuration_ = 0.5;
};

// The test kinds, for a spawner: "fox" and "wolf" (tap), "rabbit" (slice),
// "porcupine" (a touch is the mistake; it can escape), ground animals; "bird"
// (tap) and "bat" (slice), flyers. Their health and the rest come from the
// option record; the trace, when given, hears them.
pb::AnimalKinds testKinds(Trace* trace = nullptr);

// A headless stage: a detector listening to the platform's touches, driven
// each frame, the animals driven too, and a trace of what was announced.
class GestureStage {
public:
    explicit GestureStage(platform::DeviceProfile device = platform::DeviceProfile::tablet());

    TestRuntime rt;
    std::shared_ptr<pb::GestureDetector> detector;
    std::vector<std::shared_ptr<TestAnimal>> animals;
    Trace trace;
    bool paused = false;

    std::shared_ptr<TestGroundAnimal> ground(TestAnimal::Options options);
    std::shared_ptr<TestFlyer> flyer(TestFlyer::FlyerOptions options);

    // Fingers: queued now, delivered at the start of the next frame.
    std::uint64_t down(double x, double y);
    void move(std::uint64_t finger, double x, double y);
    void up(std::uint64_t finger, double x, double y);
    void cancel(std::uint64_t finger);
    void frames(int n) { rt.frames(n); }
    // One frame at an exact time (ms), for devices slower than 60 fps.
    void frameAt(double ms) { rt.platform().step(ms); }
    void pause(bool status);

    // The trace so far, forgotten afterwards.
    Trace take();
    // Console lines of one tag ("[Mistake]", "[Gesture]") so far, forgotten afterwards.
    std::vector<std::string> lines(const std::string& tag);

private:
    std::vector<std::string> console_;
    std::vector<tessomar::Subscription> subscriptions_;
};

}  // namespace pbtest
