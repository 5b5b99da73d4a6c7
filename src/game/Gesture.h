#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/ClaimPriority.h"
#include "game/Frame.h"
#include "game/GestureTarget.h"
#include "platform/Display.h"
#include "platform/Names.h"
#include "tessomar/Object.h"
#include "tessomar/math/aabb.h"
#include "tessomar/math/vec2.h"

namespace pb {

class GestureDetector;

// What a gesture counts its hits by.
enum class HitType { Tap, Swipe, Push, Big, Dismantle };
inline constexpr std::size_t kHitTypeCount = 5;
// What a gesture is, as far as it has gone: a tap until it becomes a push or a swipe.
enum class GestureType { Tap, Swipe, Push };

}  // namespace pb

template <>
struct platform::EnumNames<pb::HitType> {
    static constexpr std::string_view what = "hit type";
    static constexpr std::array<std::string_view, 5> names = {"tap", "swipe", "push", "big",
                                                              "dismantle"};
};
template <>
struct platform::EnumNames<pb::GestureType> {
    static constexpr std::string_view what = "gesture type";
    static constexpr std::array<std::string_view, 3> names = {"tap", "swipe", "push"};
};

namespace pb {

// "tap", "swipe", "push", "big", "dismantle"
inline const char* hitTypeName(HitType type) {
    return platform::nameOf(type).data();
}

// What one finger does from touch-down to release. It measures distance and
// time, classifies itself as "tap", "swipe" or "push", announces itself on the
// bus, and hits the claimants that registered during an announcement.
//
// Distances run from the touch-down point straight to the latest point and
// are compared squared.
class Gesture : public tessomar::Object {
public:
    struct Options {
        std::weak_ptr<GestureDetector> parent;
        tessomar::vec2 position;  // the touch-down point
        std::uint64_t eventId = 0;
    };
    // Only the detector makes gestures (tests too).
    static std::shared_ptr<Gesture> create(const Options& options);

    // Sends "gestureStarted".
    void start();
    // A later touch event of the finger; false when the gesture ignored it.
    bool touch(const platform::DisplayEvent& event);
    void enterFrame(const Frame& frame);

    // Claims, made while the announcement of their kind is being sent, with the
    // priority the claimant's kind declares (a tap one for a tap claim, a swipe
    // one for the others).
    void registerTap(std::shared_ptr<GestureTarget> item, const ClaimPriority& priority);
    void registerSwipe(std::shared_ptr<GestureTarget> item, const ClaimPriority& priority,
                       const tessomar::CollisionRecord& collision);
    // Ranked by their swipe priorities, whatever gesture they claimed.
    void registerPotentialMistake(std::shared_ptr<GestureTarget> item,
                                  const ClaimPriority& priority);

    void addHit(HitType type);
    // Gives a hit back; counts never drop below zero.
    void removeHit(HitType type);
    void addKill() { ++killsCount_; }
    bool hasHitsForType(HitType type) const { return hits(type) > 0; }

    // Attached objects hear "gestureContinued" each frame and "gestureEnded" once.
    void addListener(std::shared_ptr<GestureTarget> object);
    void removeListener(const GestureTarget& object);

    // Forgets the announced tap, so the next tap announcement can be claimed anew.
    void resetTap();
    // Judges the gesture again after a claimant gave its hit back.
    void resetType();
    // The gesture counts as a miss; it is judged so at most once.
    void sendMistake();
    // Ends the gesture for its listeners; it announces nothing after this.
    void cancel();

    // Attached objects that drive the finger themselves (the machine's lever
    // and pump, the hive) stop the gesture's own final swipe with this.
    void stopSwipeDetection() { swipeAnnounced_ = true; }

    std::uint64_t eventId() const { return eventId_; }
    std::shared_ptr<GestureDetector> parent() const { return parent_.lock(); }
    GestureType type() const { return type_; }
    const std::vector<tessomar::vec2>& points() const { return points_; }
    const tessomar::vec2& firstPoint() const { return points_.front(); }
    const tessomar::vec2& lastPoint() const { return points_.back(); }
    double powDistance() const { return powDistance_; }
    // Direction of the stroke at the latest swipe announcement, from +x towards
    // +y (screen down), in [-90, 270).
    double angle() const { return angle_; }
    double totalDuration() const { return totalDuration_; }
    double deltaDuration() const { return deltaDuration_; }
    int frameCount() const { return frameCount_; }
    int hits(HitType type) const { return hits_[static_cast<std::size_t>(type)]; }
    int hitCount() const { return hitCount_; }
    int killsCount() const { return killsCount_; }
    bool cancelled() const { return cancelled_; }
    bool tapAnnounced() const { return tapAnnounced_; }
    bool swipeAnnounced() const { return swipeAnnounced_; }
    bool mistakeSent() const { return mistakeSent_; }
    int swipeSentCount() const { return swipeSentCount_; }

protected:
    // Not a release: the detector forgets it (it owns no gesture).
    void onDestroy() override;

private:
    struct TapClaim {
        std::weak_ptr<GestureTarget> item;
        int priority = 0;
    };
    struct SwipeClaim {
        std::weak_ptr<GestureTarget> item;
        int priority = 0;
        bool mistake = false;
        double distance = 0;
    };
    enum class Callback { Continued, Ended };

    std::shared_ptr<Gesture> self();
    // Cancelled by the platform, a pause or the gesture's own rules: it keeps
    // quiet, except while judging the release in which it found a stray swipe.
    bool quiet() const { return cancelled_ && !strayAtRelease_; }
    void sendTap();
    void sendSwipe(bool final);
    void hitSwipeClaims(bool final);
    void strayOrMissedSwipe();
    void release();
    void evaluateRelease();
    void awardBadges();
    // Logs the reason and sends the mistake, when a miss can still be judged.
    void miss(const char* reason);
    void notify(Callback callback);
    std::shared_ptr<GestureTarget> chooseTapClaim() const;

    std::weak_ptr<GestureDetector> parent_;
    std::uint64_t eventId_ = 0;
    GestureType type_ = GestureType::Tap;
    std::vector<tessomar::vec2> points_;
    double powDistance_ = 0;
    double angle_ = 0;
    double totalDuration_ = 0;
    double deltaDuration_ = 0;
    int frameCount_ = 0;
    std::array<int, kHitTypeCount> hits_{};
    std::array<bool, kHitTypeCount> everHit_{};
    int hitCount_ = 0;
    int killsCount_ = 0;
    std::vector<TapClaim> tapItems_;
    std::vector<SwipeClaim> swipeItems_;
    std::vector<TapClaim> potentialMistakes_;
    std::map<std::uint64_t, std::weak_ptr<GestureTarget>> listeners_;
    // Listeners that heard "gestureEnded": it reaches each of them once.
    std::set<std::uint64_t> endedHeard_;
    bool cancelled_ = false;
    bool releasing_ = false;
    bool strayAtRelease_ = false;
    bool tapAnnounced_ = false;
    bool swipeAnnounced_ = false;
    bool mistakeSent_ = false;
    int swipeSentCount_ = 0;
};

}  // namespace pb
