#pragma once

#include <memory>

#include "game/modes/GameMode.h"
#include "platform/Display.h"

namespace tessomar {
class Text;
}

namespace pb {

class GestureDetector;

// Placeholder: the "test" mode until the arcade mode plays its animal test
// list. One endless level on an empty field: it starts on its first frame
// ("levelStarted"), turns touches into gestures and never ends by itself.
class TestLevelMode : public GameMode {
public:
    static std::shared_ptr<GameMode> create(const GameOptions& options);

    void enterFrame(const Frame& frame) override;
    bool running() const { return running_; }

protected:
    void onDestroy() override;

private:
    std::shared_ptr<platform::Group> field_;
    std::shared_ptr<tessomar::Text> label_;
    std::shared_ptr<GestureDetector> detector_;
    bool running_ = false;
};

}  // namespace pb
