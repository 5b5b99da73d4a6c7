#pragma once

#include "tessomar/Frame.h"
#include "tessomar/Object.h"

namespace tessomar {

// An object that outlives its owner (a corpse, debris, a lingering effect):
// it announces itself with "addRogueElement" and withdraws with
// "removeRogueElement" in its destroy. The game's tracker then owns it.
class RogueElement : public Object {
public:
    // Elements that move each frame say so and get enterFrame.
    virtual bool hasEnterFrame() const { return false; }
    virtual void enterFrame(const Frame& frame) { (void)frame; }

protected:
    // Sends "addRogueElement" with this element (it must have an id).
    void registerAsRogue();
    // Sends "removeRogueElement"; call it from onDestroy before the base's.
    void withdrawAsRogue();
};

}  // namespace tessomar
