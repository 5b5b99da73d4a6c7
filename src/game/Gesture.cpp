/*
 * Turns one finger's points and frame times into a tap, push or swipe and settles which target is
 * hit. Touch events add points and can announce swipes; frames add time and can announce a tap or
 * swipe, or turn a tap into a push. Targets register claims while the bus sends an announcement,
 * and the claims are judged when the send returns. Lifting the finger announces what is still due,
 * tells the listeners, judges misses, awards badges and destroys the gesture. Handlers may end it
 * midway, hence the repeated alive() tests and kept self pointers.
 */
#include "game/Gesture.h"

#include <utility>

#include "App.h"
#include "config/Game.h"
#include "game/GameEvents.h"
#include "game/GestureDetector.h"
#include "tessomar/Context.h"

namespace pb {

using tessomar::vec2;

namespace {

// Frame times add up in floating point: six frames at 60 fps must count as
// the 0.1 s they are.
constexpr double kTimeSlack = 1e-9;
// A time just short of the limit counts as reached: 0.0999999999 meets a limit of 0.1.
bool reached(double time, double limit) {
    return time + kTimeSlack >= limit;
}
// A time equal to the limit, or over it by no more than the slack, is not yet beyond it.
bool beyond(double time, double limit) {
    return time > limit + kTimeSlack;
}

// The partial swipes cut the longest swipe into this many steps.
constexpr int kSwipeSteps = 5;

// A claim with a priority of the other kind counts for nothing.
int priorityOrSoftError(const ClaimPriority& priority, ClaimKind kind) {
    if (priority.kind == kind) return priority.number;
    tessomar::ctx().utils.softError(std::string("[Gesture] Unknown ") +
                                    (kind == ClaimKind::Tap ? "tap" : "swipe") +
                                    " priority: " + std::string(priority.name));
    // The callers still store the claim with 0, so it can win when no live claim ranks higher.
    return 0;
}

// Claims hold their targets weakly: a failed lock gives an empty pointer, and an id of 0 rules a
// target out as well.
bool live(const std::shared_ptr<GestureTarget>& item) {
    return item && item->targetId() != 0;
}

// powDistance gives squared lengths, so the limits are squared too: a limit of 30 is compared as
// 900.
double squared(double d) {
    return d * d;
}

}  // namespace

std::shared_ptr<Gesture> Gesture::create(const Options& options) {
    auto self = make<Gesture>();
    self->parent_ = options.parent;
    self->eventId_ = options.eventId;
    // The touch-down point opens the path; swipe lengths and tap distances are measured from it.
    self->points_.push_back(options.position);
    return self;
}

std::shared_ptr<Gesture> Gesture::self() {
    return sharedSelf<Gesture>();
}

// Separate from create, because the handlers of GestureStarted run inside the send and receive a
// shared pointer to a finished gesture.
void Gesture::start() {
    if (!alive()) return;
    tessomar::ctx().bus.send(GestureStarted{self()});
}

// --- the finger -------------------------------------------------------------

bool Gesture::touch(const platform::DisplayEvent& event) {
    if (!alive() || cancelled_) return false;
    auto keep = self();
    const vec2 point{event.x, event.y};
    // This is the straight distance from the start, not the length of the path: a finger that
    // circles back to its first point counts as unmoved.
    powDistance_ = firstPoint().powDistance(point);
    points_.push_back(point);

    if (event.phase == platform::TouchPhase::Moved) {
        // After the final swipe, moves still extend the path but announce nothing more.
        if (swipeAnnounced_) return true;
        const double longest = app().config.game.swipe.maxLength;
        if (powDistance_ > squared(longest)) {
            sendSwipe(true);
        } else {
            // One step per event: a jump over several steps sends the rest later.
            const int next = swipeSentCount_ + 1;
            // With a longest swipe of 200, partial swipes fall due past 40, 80, 120 and 160, and
            // past 200 the branch above sends the final one. A first move to 130 sends only the
            // step for 40; the next two moves there send those for 80 and 120.
            if (powDistance_ > squared(longest * next / kSwipeSteps)) sendSwipe(false);
        }
    } else if (event.phase == platform::TouchPhase::Ended) {
        release();
    } else if (event.phase == platform::TouchPhase::Cancelled) {
        // The platform took the finger away: nothing more is announced for it.
        cancel();
        if (alive()) destroy();
    }
    return true;
}

void Gesture::release() {
    auto keep = self();
    releasing_ = true;
    const auto& game = app().config.game;
    // At the lift, any length over minLength makes a final swipe, however little time has passed.
    if (!swipeAnnounced_ && powDistance_ > squared(game.swipe.minLength)) sendSwipe(true);
    if (!alive()) return;
    // A touch shorter than tap.delay was not announced by a frame, so the lift announces it. Once
    // push.delay is reached, an unannounced touch is no longer a tap.
    if (!tapAnnounced_ && !swipeAnnounced_ && !reached(totalDuration_, game.push.delay)) sendTap();
    if (!alive()) return;
    // Listeners hear the end before the judgement, so hits they add or give back in gestureEnded
    // still count.
    notify(Callback::Ended);
    if (!alive()) return;
    evaluateRelease();
    if (!alive()) return;
    awardBadges();
    if (alive()) destroy();
}

void Gesture::enterFrame(const Frame& frame) {
    // A cancelled gesture is over, even while its finger stays down.
    if (!alive() || cancelled_ || frame.paused) return;
    auto keep = self();
    const auto over = [this] { return !alive() || cancelled_; };
    // Times and frame count are updated before the listeners run, so gestureContinued sees this
    // frame's values. Paused frames add nothing.
    totalDuration_ += frame.dt;
    ++frameCount_;
    deltaDuration_ = frame.dt;

    notify(Callback::Continued);
    if (over()) return;

    const auto& game = app().config.game;
    // Long frames alone cannot bring the tap early, as minFrames must pass too. A finger at or
    // beyond maxDistance gets no tap here unless it comes back.
    if (!tapAnnounced_ && reached(totalDuration_, game.tap.delay) &&
        frameCount_ >= game.tap.minFrames && powDistance_ < squared(game.tap.maxDistance))
        sendTap();
    if (over()) return;

    if (!swipeAnnounced_) {
        // A finger driving a push target may wander up to the longest swipe.
        const bool pushing = hasHitsForType(HitType::Push);
        // Without a push hit, a finger past minLength may go on until maxDuration; then the swipe
        // is closed with the length it has.
        if ((pushing && powDistance_ > squared(game.swipe.maxLength)) ||
            (!pushing && powDistance_ > squared(game.swipe.minLength) &&
             beyond(totalDuration_, game.swipe.maxDuration)))
            sendSwipe(true);
    }
    if (over()) return;

    if (type_ == GestureType::Tap && reached(totalDuration_, game.push.delay) &&
        frameCount_ >= game.push.minFrames) {
        // Changing the type at once makes the push moment happen once per tap. A push or big hit
        // already held spares the miss.
        type_ = GestureType::Push;
        if (!hasHitsForType(HitType::Push) && !hasHitsForType(HitType::Big))
            miss("[Mistake] Push detected but no hit recorded");
    }
}

// --- announcements ----------------------------------------------------------

void Gesture::sendTap() {
    if (quiet()) return;
    auto keep = self();
    // Set before the send, so that resetType called from a handler does not announce the same tap
    // again.
    tapAnnounced_ = true;
    type_ = GestureType::Tap;
    tessomar::ctx().bus.send(TapDetected{keep});
    if (!alive() || quiet()) return;
    auto chosen = chooseTapClaim();
    // Only the winner is asked whether it takes hits. If it refuses, no lower claim is tried.
    if (chosen && chosen->takesHits()) chosen->hit(*this);
}

// The highest priority wins, then the target nearest the touch-down point, then the earlier claim.
// Claims of priority 2 at distances 10 and 8 and priority 1 at distance 2 give the one at 8.
std::shared_ptr<GestureTarget> Gesture::chooseTapClaim() const {
    std::shared_ptr<GestureTarget> best;
    int bestPriority = 0;
    double bestDistance = 0;
    for (const auto& claim : tapItems_) {
        auto item = claim.item.lock();
        if (!live(item)) continue;
        if (!best || claim.priority > bestPriority) {
            best = item;
            bestPriority = claim.priority;
            bestDistance = firstPoint().powDistance(item->getPosition());
            continue;
        }
        if (claim.priority < bestPriority) continue;
        const double distance = firstPoint().powDistance(item->getPosition());
        if (distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

void Gesture::sendSwipe(bool final) {
    if (quiet()) return;
    auto keep = self();
    if (final) {
        swipeAnnounced_ = true;
        type_ = GestureType::Swipe;
    } else {
        ++swipeSentCount_;
    }
    // Subtracting from 90 swaps the axis the angle is counted from: a vector angle of 30 gives 60,
    // and 120 gives -30.
    angle_ = 90 - (lastPoint() - firstPoint()).angle();
    // Claims last for one announcement: a target cut by an earlier partial swipe must register
    // again to be considered.
    swipeItems_.clear();
    tessomar::ctx().bus.send(SwipeDetected{keep});
    if (!alive() || quiet()) return;

    // An unclaimed final swipe counts as a miss unless an earlier hit accounts for the movement. A
    // swipe, big or dismantle hit is enough; a push hit needs at least one kill as well.
    if (!swipeItems_.empty()) {
        hitSwipeClaims(final);
    } else if (final && !hasHitsForType(HitType::Swipe) && !hasHitsForType(HitType::Big) &&
               !hasHitsForType(HitType::Dismantle) &&
               (!hasHitsForType(HitType::Push) || killsCount_ == 0)) {
        strayOrMissedSwipe();
    }
}

// Claims cut at least minHitBoxDistance deep are hit in order of registration, whatever their
// priority, at partial swipes too. With a limit of 20, cuts of 25 and 12 hit only the first
// target; a lone cut of 12 is hit at the final swipe and ignored at a partial one.
void Gesture::hitSwipeClaims(bool final) {
    const double cutThrough = app().config.game.swipe.minHitBoxDistance;
    const auto claims = swipeItems_;  // a hit may register more
    bool direct = false;
    std::shared_ptr<GestureTarget> best;
    int bestPriority = 0;
    double bestDistance = 0;
    for (const auto& claim : claims) {
        auto item = claim.item.lock();
        if (!live(item) || !item->takesHits()) continue;
        if (!claim.mistake && claim.distance >= cutThrough) {
            direct = true;
            item->hit(*this);
            if (!alive() || quiet()) return;
            continue;
        }
        // Among the remaining claims the higher priority wins, and the longer cut decides between
        // equals.
        if (!best || claim.priority > bestPriority ||
            (claim.priority == bestPriority && claim.distance > bestDistance)) {
            best = item;
            bestPriority = claim.priority;
            bestDistance = claim.distance;
        }
    }
    // Short cuts and mistake claims count only when nothing was cut through.
    if (final && !direct && live(best)) best->hit(*this);
}

void Gesture::strayOrMissedSwipe() {
    const auto& game = app().config.game;
    const auto n = points_.size();
    // Both conditions must hold. With limits of 300 for the step and 3 for the points, a last step
    // of 400 on a path of 2 points cancels the gesture, while the same step after 10 points is a
    // miss.
    const double lastStep = n >= 2 ? points_[n - 2].distance(points_[n - 1]) : 0;
    if (lastStep > game.gesture.maxDeltaDistance &&
        n <= static_cast<std::size_t>(game.gesture.maxPointsForWrongGesture)) {
        // A finger that jumped across the screen in one or two events is a glitch.
        using tessomar::Utils;
        tessomar::ctx().utils.print(
            "[Gesture] Cancel swipe as the distance between the last points is too large" +
            std::string(", distance=") + Utils::numberText(lastStep) +
            ", #points=" + Utils::numberText(static_cast<double>(n)) +
            ", duration=" + Utils::numberText(totalDuration_));
        // Stored before cancel, because cancel runs the listeners' gestureEnded at once.
        strayAtRelease_ = releasing_;
        cancel();
        return;
    }
    miss("[Mistake] Swipe detected but no hit recorded");
}

// --- claims and hits --------------------------------------------------------

void Gesture::registerTap(std::shared_ptr<GestureTarget> item, const ClaimPriority& priority) {
    const int number = priorityOrSoftError(priority, ClaimKind::Tap);
    if (!live(item)) return;
    tapItems_.push_back({std::move(item), number});
}

void Gesture::registerSwipe(std::shared_ptr<GestureTarget> item, const ClaimPriority& priority,
                            const tessomar::CollisionRecord& collision) {
    const int number = priorityOrSoftError(priority, ClaimKind::Swipe);
    if (!live(item)) return;
    // Only a swipe priority can carry the mistake mark; such a claim never counts as a deep cut,
    // whatever its distance.
    const bool mistake = priority.kind == ClaimKind::Swipe && priority.mistake;
    swipeItems_.push_back({std::move(item), number, mistake, collision.distance});
}

void Gesture::registerPotentialMistake(std::shared_ptr<GestureTarget> item,
                                       const ClaimPriority& priority) {
    // A ground porcupine claims taps, but as a mistake it ranks by its swipe number.
    const int number = priorityOrSoftError(priority, ClaimKind::Swipe);
    if (!live(item)) return;
    potentialMistakes_.push_back({std::move(item), number});
}

// Giving a hit back lowers hits_ and hitCount_ but leaves everHit_ set, so removeHit can tell a
// hit returned twice from one that never happened.
void Gesture::addHit(HitType type) {
    const auto i = static_cast<std::size_t>(type);
    ++hits_[i];
    everHit_[i] = true;
    ++hitCount_;
}

void Gesture::removeHit(HitType type) {
    const auto i = static_cast<std::size_t>(type);
    if (!everHit_[i]) {
        tessomar::ctx().utils.softError("Cannot remove a hit because no hit of type " +
                                        std::string(hitTypeName(type)) +
                                        " have been previously added.");
        return;
    }
    // A hit given back twice stays given back once.
    if (hits_[i] == 0) return;
    // Both counters move together, so hitCount_ stays the sum over the types: two hits of one type
    // and three removals take it from 2 to 1 to 0, where it stays.
    --hits_[i];
    --hitCount_;
}

void Gesture::addListener(std::shared_ptr<GestureTarget> object) {
    if (!live(object) || !alive()) return;
    const auto key = object->targetId();
    // Entries are keyed by target id and held weakly: adding a target twice leaves one entry, and
    // the gesture does not keep it alive.
    listeners_[key] = object;
}

void Gesture::removeListener(const GestureTarget& object) {
    auto it = listeners_.find(object.targetId());
    // The pointer is compared as well as the id, so an entry that belongs to another object stays.
    if (it != listeners_.end() && it->second.lock().get() == &object) listeners_.erase(it);
}

void Gesture::notify(Callback callback) {
    auto keep = self();
    // Callbacks may add or remove listeners, so the round runs over a copy. A listener added
    // meanwhile waits for the next round.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<GestureTarget>>> snapshot;
    for (const auto& [key, object] : listeners_)
        if (auto o = object.lock()) snapshot.emplace_back(key, std::move(o));
    for (auto& [key, object] : snapshot) {
        if (!alive()) return;
        // Detached or destroyed by an earlier callback: it hears nothing more.
        auto it = listeners_.find(key);
        if (it == listeners_.end() || it->second.lock() != object || !live(object)) continue;
        // The key is marked before gestureEnded runs, so each id hears the end once, even if
        // cancel has told it and release notifies again.
        if (callback == Callback::Continued) {
            object->gestureContinued(*this);
        } else if (endedHeard_.insert(key).second) {
            object->gestureEnded(*this);
        }
    }
}

// --- misses and judgement ---------------------------------------------------

void Gesture::resetTap() {
    // Clearing the flag lets a later frame, the release or resetType announce a tap again, with
    // fresh claims.
    tapAnnounced_ = false;
    tapItems_.clear();
}

void Gesture::resetType() {
    // Only a gesture that holds no hit is judged afresh. Distance is tested first, then time, so a
    // long and slow stroke becomes a swipe and not a push.
    if (!alive() || quiet() || hitCount_ != 0) return;
    auto keep = self();
    auto& utils = tessomar::ctx().utils;
    const auto& game = app().config.game;
    if (powDistance_ > squared(game.swipe.minLength)) {
        utils.print("[Gesture] Gesture reset: Swipe");
        type_ = GestureType::Swipe;
        if (!swipeAnnounced_) sendSwipe(true);
        if (alive() && !hasHitsForType(HitType::Swipe)) miss("[Mistake] No target for swipe");
    } else if (reached(totalDuration_, game.push.delay) && !hasHitsForType(HitType::Swipe)) {
        utils.print("[Gesture] Gesture reset: Push");
        type_ = GestureType::Push;
        if (!hasHitsForType(HitType::Push)) miss("[Mistake] No target for push");
    } else {
        utils.print("[Gesture] Gesture reset: Tap");
        type_ = GestureType::Tap;
        if (!tapAnnounced_) sendTap();
    }
}

void Gesture::miss(const char* reason) {
    if (!alive() || quiet()) return;
    tessomar::ctx().utils.print(reason);
    sendMistake();
}

void Gesture::sendMistake() {
    // The push moment, a final swipe no claim took and a reclassification each
    // send their own miss; only the release evaluation looks at `mistakeSent_`.
    if (!alive() || quiet()) return;
    auto keep = self();
    if (!potentialMistakes_.empty()) {
        tessomar::ctx().utils.print(
            "[Mistake] Potential mistake activated because gesture made no hit");
        std::shared_ptr<GestureTarget> chosen;
        int chosenPriority = 0;
        // The highest priority wins, and the earliest claim among equals. The target that takes
        // the mistake replaces the GestureMissed event; if every target refuses or is gone, the
        // event goes out.
        for (const auto& claim : potentialMistakes_) {
            auto item = claim.item.lock();
            if (!live(item) || !item->takesMistakes()) continue;
            if (!chosen || claim.priority > chosenPriority) {
                chosen = item;
                chosenPriority = claim.priority;
            }
        }
        if (chosen) {
            chosen->mistakeHit(*this);
            return;
        }
    }
    mistakeSent_ = true;
    tessomar::ctx().bus.send(GestureMissed{keep, false});
}

void Gesture::evaluateRelease() {
    if (mistakeSent_) return;
    // Hits given back no longer count, so a gesture that returned all its hits is judged as having
    // made none.
    if (hitCount_ == 0) {
        miss("[Mistake] Gesture made no hit");
    } else if (type_ == GestureType::Tap && !hasHitsForType(HitType::Tap) &&
               hasHitsForType(HitType::Push)) {
        miss("[Mistake] Tap detected on push animal");
    }
}

void Gesture::awardBadges() {
    // Two kills with both a tap and a swipe hit earn the first badge; three kills with three swipe
    // hits earn the second, and one gesture can earn both.
    if (killsCount_ < 2) return;
    auto keep = self();
    auto& bus = tessomar::ctx().bus;
    if (hasHitsForType(HitType::Tap) && hasHitsForType(HitType::Swipe))
        bus.send(UnlockBadge{"katanammer"});
    if (alive() && hits(HitType::Swipe) >= 3 && killsCount_ >= 3)
        bus.send(UnlockBadge{"bladewright"});
}

void Gesture::cancel() {
    if (!alive() || cancelled_) return;
    // Set before the listeners are told, so a cancel from inside a callback returns at once. No
    // miss is sent, and destroying the gesture is left to the caller.
    cancelled_ = true;
    notify(Callback::Ended);
}

void Gesture::onDestroy() {
    // The parent is held weakly, so a gesture that outlives it skips the removal.
    if (auto parent = parent_.lock()) parent->removeGesture(eventId_, this);
    Object::onDestroy();
}

}  // namespace pb
