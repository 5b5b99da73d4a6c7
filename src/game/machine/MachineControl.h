#pragma once

#include <cstdint>
#include <memory>

#include "game/GestureTarget.h"
#include "game/machine/MachineTypes.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/math/vec2.h"

namespace pb {

class Gesture;

// A control of the machine. It completes its instruction only while active:
// it then switches itself off and sends "instructionComplete", to which the
// machine answers at once by moving on (closing blocks never destroys a
// control inside that call: controls go when their shutters have shut).
class MachineControl : public tessomar::Object, public GestureTarget {
public:
    struct Options {
        InstructionRecord record;
        platform::Group* group = nullptr;  // the hosting block's instruction group
    };

    bool active() const { return active_; }
    virtual void activate() { active_ = true; }
    virtual void deactivate() { active_ = false; }
    // Driven by its block (the dial) or the machine (the big button).
    virtual void enterFrame(const MachineFrame& frame) { (void)frame; }

    std::uint64_t targetId() const override { return id(); }

protected:
    void complete();

    bool active_ = false;
};

// A control worked by dragging (lever, pump, valve, dial): it follows the one
// gesture that touched down on it, marking it with a "big" hit so the drag is
// no missed gesture, and gives the hit back when the drag did nothing.
class DragControl : public MachineControl {
public:
    bool enabled = true;
    // The gesture it follows now, if any.
    std::shared_ptr<Gesture> gesture() const { return gesture_.lock(); }
    bool follows(const Gesture& gesture) const;

    tessomar::vec2 getPosition() const override { return center(); }
    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;

protected:
    void listenToGestures();
    // Where the drag is measured from (the dial and valve turn around it).
    virtual tessomar::vec2 center() const = 0;
    virtual bool holds(const tessomar::vec2& point) const = 0;
    virtual void claimed(Gesture& gesture) { (void)gesture; }
    virtual void dragged(Gesture& gesture) = 0;
    // The drag of the followed gesture ended; true when it was of use.
    virtual bool released(Gesture& gesture) = 0;
    // Stops following without leaving the gesture's listeners.
    void letGo() { gesture_.reset(); }
    // Draws the hit shapes under the developer's bounds switch.
    virtual void drawBounds() {}

private:
    void gestureStarted(const std::shared_ptr<Gesture>& gesture);

    std::weak_ptr<Gesture> gesture_;
};

// Angle of a point seen from a centre: 0 along +y, 90 along +x.
double angleFrom(const tessomar::vec2& center, const tessomar::vec2& point);

}  // namespace pb
