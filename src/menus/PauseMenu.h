#pragma once

#include <memory>

#include "scenes/SceneRequest.h"
#include "tessomar/Object.h"

namespace pb {

// The in-game pause menu. The Game scene opens it when it pauses a running
// level and destroys it when the pause ends; the menu never closes itself:
// its resume asks the Game scene.
class PauseMenu : public tessomar::Object {
public:
    struct Options {
        GameModeId mode = GameModeId::Arcade;
    };
    static std::shared_ptr<PauseMenu> create(const Options& options);

    // Asks for the end of the pause ("requirePause" false).
    void unpause();
    GameModeId mode() const { return mode_; }

protected:
    void onDestroy() override;

private:
    GameModeId mode_ = GameModeId::Arcade;
};

}  // namespace pb
