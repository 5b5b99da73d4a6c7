#pragma once

#include <functional>
#include <map>
#include <memory>

#include "game/Frame.h"
#include "scenes/SceneRequest.h"
#include "tessomar/Object.h"

namespace pb {

// What the Game scene drives: one arcade run, speedrun, challenge or test run.
// The scene owns it and passes it every frame with the pause state; the mode
// decides what stands still while paused.
class GameMode : public tessomar::Object {
public:
    virtual void enterFrame(const Frame& frame) = 0;
    // True when a running cut-scene or the level used the back key.
    virtual bool back() { return false; }

protected:
    // After a result window: the new badges are saved and shown, then `next`;
    // at once when nobody keeps badges (a test without the unlocker).
    static void saveBadgesThen(std::function<void()> next);
};

using GameModeFactory = std::function<std::shared_ptr<GameMode>(const GameOptions&)>;
// The modes the Game scene can host, by their id.
using GameModeFactories = std::map<GameModeId, GameModeFactory>;

}  // namespace pb
