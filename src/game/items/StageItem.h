#pragma once

#include "tessomar/Frame.h"
#include "tessomar/Object.h"

namespace pb {

// The decor and small creatures a stage layout places: the stage builder
// creates them from their layout entry, drives the ones that move with the
// stage frame (a paused game does not drive its stage) and destroys them with
// the stage.
class StageItem : public tessomar::Object {
public:
    // Items that move with the stage frame say so and get enterFrame.
    virtual bool hasEnterFrame() const { return false; }
    virtual void enterFrame(const tessomar::Frame& frame) { (void)frame; }
    // Items an owner can send away and call back (clouds, rays, butterflies).
    virtual void show() {}
    virtual void hide() {}
};

}  // namespace pb
