/*
 * Claims a touch for a dragged control and gives its hit back when the drag was of no use. A
 * gesture from the bus goes through gestureStarted to claimed, then to dragged and released, as
 * long as the weak gesture_ still points at it.
 */
#include "game/machine/MachineControl.h"

#include "game/GameEvents.h"
#include "game/Gesture.h"
#include "tessomar/Context.h"

namespace pb {

void MachineControl::complete() {
    // Off before the send, because listeners answer inside that call.
    active_ = false;
    tessomar::ctx().bus.send(InstructionComplete{});
}

bool DragControl::follows(const Gesture& g) const {
    return gesture_.lock().get() == &g;
}

void DragControl::listenToGestures() {
    own(tessomar::ctx().bus.on<GestureStarted>(
        callback<DragControl>([](DragControl& c, const GestureStarted& e) {
            if (e.gesture) c.gestureStarted(e.gesture);
        })));
}

void DragControl::gestureStarted(const std::shared_ptr<Gesture>& g) {
    if (!enabled || gesture_.lock() || !holds(g->firstPoint())) return;
    gesture_ = g;
    g->addHit(HitType::Big);
    g->addListener(sharedSelf<DragControl>());
    claimed(*g);
}

void DragControl::gestureContinued(Gesture& g) {
    if (enabled && follows(g)) dragged(g);
}

void DragControl::gestureEnded(Gesture& g) {
    // A control that let go on completing fails here, so released is skipped and the Big hit
    // stays.
    if (!follows(g)) return;
    letGo();
    if (!released(g)) {
        // The drag did nothing: the gesture is judged by the ordinary rules.
        g.removeHit(HitType::Big);
        g.resetType();
    }
    drawBounds();
}

double angleFrom(const tessomar::vec2& center, const tessomar::vec2& point) {
    return (point - center).angle();
}

}  // namespace pb
