#pragma once

#include <memory>
#include <vector>

#include "game/modes/GameMode.h"
#include "platform/Input.h"
#include "scenes/PauseOwner.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace pb {

class PauseMenu;

// The scene that hosts one game mode and owns the pause. It passes every
// frame to its mode with the pause state, opens the pause menu while a
// paused level waits, and turns the back key into a pause when the mode has
// no use for it.
class Game : public Scene {
public:
    static std::shared_ptr<Scene> create(const GameOptions& options,
                                         const GameModeFactories& modes);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    GameModeId mode() const { return options_.mode; }
    Difficulty difficulty() const { return options_.difficulty; }
    int firstLevel() const { return firstLevel_; }
    GameMode* gameMode() const { return gameMode_.get(); }
    bool paused() const { return pause_.paused(); }
    bool inLevel() const { return pause_.inLevel(); }
    PauseMenu* pauseMenu() const { return pauseMenu_.get(); }

protected:
    // Unbinds, stops the audio and lifts the pause; the mode (owned) goes after.
    void onDestroy() override;

public:
    // Use `create`: the scene is made whole there.
    explicit Game(const GameOptions& options);

private:
    void onFrame(const tessomar::EnterFrame& frame);
    bool onKey(platform::KeyEvent& key);

    GameOptions options_;
    int firstLevel_ = 1;
    std::shared_ptr<GameMode> gameMode_;
    // Its hooks capture `this`: the pause owner is a member and calls them only
    // inside the calls the scene makes to it, never later.
    PauseOwner pause_;
    tessomar::Slot<PauseMenu> pauseMenu_;
    std::vector<tessomar::Subscription> subscriptions_;
    platform::InputHandle key_;
};

}  // namespace pb
