#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/Frame.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace pb {

class Gesture;

// Turns the platform's touches into gestures, one per finger, and drives them
// each frame. A level owns one while it runs, and so does a cut-scene whose
// animals can be killed; the owner calls enterFrame.
//
// While the game is paused, or the detector is, no gesture exists and no new
// one is made: every pause and resume drops the open gestures.
class GestureDetector : public tessomar::Object {
public:
    static std::shared_ptr<GestureDetector> create();

    // One touch event; true when it was taken.
    bool touch(const platform::DisplayEvent& event);
    void enterFrame(const Frame& frame);

    // The machine level stops every finger when the machine overheats.
    void pause();
    void resume();
    // Cancels (their listeners hear "gestureEnded") and destroys every gesture.
    void destroyGestures();
    // Called by a gesture's destroy; an entry that now holds another gesture stays.
    void removeGesture(std::uint64_t touchId, const Gesture* gesture);

    bool enabled() const { return enabled_; }
    bool paused() const { return paused_; }
    bool gamePaused() const { return gamePaused_; }
    std::size_t gestureCount() const { return gestures_.size(); }
    // The live gesture of a finger, or nullptr.
    std::shared_ptr<Gesture> gesture(std::uint64_t touchId) const;

protected:
    // Not a release: each open gesture is cancelled first, so its listeners hear it end.
    void onDestroy() override;

private:
    void began(const platform::DisplayEvent& event);
    void drive(const Frame& frame);
    std::vector<std::shared_ptr<Gesture>> snapshot() const;

    bool enabled_ = true;
    bool paused_ = false;
    bool gamePaused_ = false;
    int lagFrames_ = 0;
    // By touch id, so fingers are driven in the order they came down.
    std::map<std::uint64_t, std::shared_ptr<Gesture>> gestures_;
};

}  // namespace pb
