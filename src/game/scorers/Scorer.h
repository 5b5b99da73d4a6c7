#pragma once

#include "game/Frame.h"
#include "tessomar/Object.h"

namespace pb {

// What a level sees of its scorer: it drives the scorer's clock every frame
// while it runs and hands the scorer on with "levelStopped".
class Scorer : public tessomar::Object {
public:
    // Called in paused frames too; the scorer holds still while paused.
    virtual void updateLevel(const Frame& frame) { (void)frame; }
};

}  // namespace pb
