#include "game/GestureDetector.h"

#include "App.h"
#include "ShellEvents.h"
#include "config/Debug.h"
#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"

namespace pb {

std::shared_ptr<GestureDetector> GestureDetector::create() {
    auto self = make<GestureDetector>();
    auto& bus = tessomar::ctx().bus;
    self->own(bus.on<GamePause>(
        self->callback<GestureDetector>([](GestureDetector& d, const GamePause& e) {
            d.gamePaused_ = e.status;
            d.destroyGestures();
        })));
    self->own(bus.on<DisableGestures>(
        self->callback<GestureDetector>([](GestureDetector& d, const DisableGestures&) {
            d.enabled_ = false;
            d.destroyGestures();
        })));
    // Touches that no display object kept. The detector only watches them:
    // other runtime listeners (a cut-scene's skip button) still hear them.
    self->own(tessomar::ctx().platform.input().addRuntimeListener(
        "touch", self->callback<GestureDetector>([](GestureDetector& d, platform::DisplayEvent& e) {
            d.touch(e);
            return false;
        })));
    return self;
}

bool GestureDetector::touch(const platform::DisplayEvent& event) {
    if (!alive() || !enabled_ || gamePaused_ || paused_) return false;
    if (lagFrames_ != 0 && event.phase == platform::TouchPhase::Moved) return false;
    if (event.phase == platform::TouchPhase::Began) {
        began(event);
        return true;
    }
    auto it = gestures_.find(event.id);
    if (it == gestures_.end()) return true;  // its "began" was never seen
    auto gesture = it->second;
    gesture->touch(event);
    // A gesture its own rules cancelled waits for its finger to lift.
    const bool lifted = event.phase == platform::TouchPhase::Ended ||
                        event.phase == platform::TouchPhase::Cancelled;
    if (lifted && gesture->alive() && gesture->cancelled()) gesture->destroy();
    return true;
}

void GestureDetector::began(const platform::DisplayEvent& event) {
    // A touch id that still holds a gesture: that one ends first, and its
    // destroy cannot take the new entry with it.
    if (auto it = gestures_.find(event.id); it != gestures_.end()) {
        auto old = it->second;
        gestures_.erase(it);
        if (old->alive()) {
            old->cancel();
            if (old->alive()) old->destroy();
        }
        // Its listeners may have paused the game, disabled the gestures or ended the level.
        if (!alive() || !enabled_ || gamePaused_ || paused_) return;
    }
    auto self = sharedSelf<GestureDetector>();
    auto gesture =
        Gesture::create({.parent = self, .position = {event.x, event.y}, .eventId = event.id});
    gestures_[event.id] = gesture;
    gesture->start();
}

std::vector<std::shared_ptr<Gesture>> GestureDetector::snapshot() const {
    std::vector<std::shared_ptr<Gesture>> list;
    list.reserve(gestures_.size());
    for (const auto& [id, gesture] : gestures_) list.push_back(gesture);
    return list;
}

void GestureDetector::enterFrame(const Frame& frame) {
    if (!alive() || gamePaused_ || paused_) return;
    const auto& debug = app().config.debug;
    if (!debug.inputLag) {
        lagFrames_ = 0;
        drive(frame);
        return;
    }
    // A device that delivers movement and frames at a fraction of the rate.
    if (++lagFrames_ < debug.lagSkipFrames) return;
    lagFrames_ = 0;
    Frame slow = frame;
    slow.dt = frame.dt * debug.lagSkipFrames;
    drive(slow);
}

void GestureDetector::drive(const Frame& frame) {
    for (auto& gesture : snapshot()) {
        // One destroyed by an earlier one's callbacks is skipped.
        if (!gesture->alive() || !alive()) continue;
        gesture->enterFrame(frame);
    }
}

void GestureDetector::pause() {
    paused_ = true;
    destroyGestures();
}

void GestureDetector::resume() {
    paused_ = false;
}

void GestureDetector::destroyGestures() {
    bool stale = false;
    for (auto& gesture : snapshot()) {
        if (!gesture->alive()) {
            // One that a listener's pause or disabling ended during this walk has
            // left the map; one still in it was destroyed behind the detector's back.
            stale |=
                std::erase_if(gestures_, [&](const auto& e) { return e.second == gesture; }) > 0;
            continue;
        }
        gesture->cancel();
        if (gesture->alive()) gesture->destroy();
    }
    if (stale)
        tessomar::ctx().utils.softError(
            "[Gesture] Cannot cancel gesture as it is already destroyed");
}

void GestureDetector::removeGesture(std::uint64_t touchId, const Gesture* gesture) {
    auto it = gestures_.find(touchId);
    if (it != gestures_.end() && it->second.get() == gesture) gestures_.erase(it);
}

std::shared_ptr<Gesture> GestureDetector::gesture(std::uint64_t touchId) const {
    auto it = gestures_.find(touchId);
    return it == gestures_.end() ? nullptr : it->second;
}

void GestureDetector::onDestroy() {
    destroyGestures();
    Object::onDestroy();
}

}  // namespace pb
