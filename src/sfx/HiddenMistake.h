#pragma once

#include <memory>

#include "sfx/Effect.h"
#include "tessomar/Sprite.h"

namespace pb {

// The mark of an animal that escaped: the "hidden" sign with an astonishment
// mark standing on it, for a second of unpaused time, vibrating the device
// once when the player allows it. Under the game's rogue tracker the two
// sprites of an ended mark wait off the stage for the next escape.
class HiddenMistake : public Effect {
public:
    // Start-up and the options screen copy the saved choice here.
    static inline bool vibrate = true;

    struct Options {
        tessomar::vec2 position{0, 0};
        double rotation = 0;
        bool lcdHandheld = false;
    };
    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<HiddenMistake> create(const Options& options);

    tessomar::Sprite& hidden() { return *hidden_; }
    tessomar::Sprite& astonishment() { return *astonishment_; }

protected:
    // Not a release: the sprites go back to wait for the next escape.
    void onDestroy() override;

private:
    std::shared_ptr<tessomar::Sprite> hidden_, astonishment_;
    bool lcdHandheld_ = false;
};

}  // namespace pb
