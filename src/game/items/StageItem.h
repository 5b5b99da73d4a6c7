#pragma once

#include "game/Frame.h"
#include "tessomar/Object.h"

namespace pb {

// The decor and small creatures a stage layout places with an entry of type
// "item": the stage builds them from the item table, drives the ones that move
// with the stage frame (a paused game does not drive its stage) and destroys
// them with the stage.
class StageItem : public tessomar::Object {
public:
    // Items that move with the stage frame say so and get enterFrame.
    virtual bool hasEnterFrame() const { return false; }
    virtual void enterFrame(const Frame& frame) { (void)frame; }
    // Items an owner can send away and call back (clouds, rays, butterflies).
    virtual void show() {}
    virtual void hide() {}
};

}  // namespace pb
