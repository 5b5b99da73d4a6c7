#pragma once

#include <memory>

#include "game/modes/GameMode.h"

namespace pb {

// One arcade run in one difficulty. Until the arcade levels are built, the
// run ends at its first frame with one log line and goes back to the title.
class ArcadeMode : public GameMode {
public:
    static std::shared_ptr<GameMode> create(const GameOptions& options);

    void enterFrame(const Frame& frame) override;

private:
    GameOptions options_;
    bool ended_ = false;
};

}  // namespace pb
