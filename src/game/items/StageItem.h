#pragma once

#include "game/Frame.h"
#include "tessomar/Object.h"

namespace pb {

// The living decor a layout places with an entry of type "item" (clouds, the
// sun, butterflies, flowers, emitters...). The stage builds it from the item
// table, drives its frame and destroys it with the stage.
class StageItem : public tessomar::Object {
public:
    // Items that move each frame say so and get enterFrame (only while the
    // game is not paused).
    virtual bool hasEnterFrame() const { return false; }
    virtual void enterFrame(const Frame& frame) { (void)frame; }
    // Removes the particles its emitters sent out; the stage calls it as it goes.
    virtual void clearParticles() {}
};

}  // namespace pb
