#pragma once

#include <array>
#include <memory>
#include <optional>

#include "sfx/TimelineEffect.h"
#include "tessomar/Sprite.h"

namespace pb {

// The frog torn in two between the player's fingers: the halves fly apart,
// each towards its own finger but always away to its own side, while the
// entrails swell and burst. On the frame event, so it finishes in a pause.
class FrogHit : public TimelineEffect {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        double rotation = 0;  // the frog's
        // The pull of each finger, on the screen.
        std::array<tessomar::vec2, 2> vectors{};
        platform::Group* group = nullptr;  // default: the layer `deadAnimals`
        double opacity = 1;
        std::optional<tessomar::Colour> tint;
    };

    // Where the left and the right half fly, on the screen (not normalised):
    // each pull ordered by the frog's own left and right, and held within 45°
    // of that side.
    static std::array<tessomar::vec2, 2> pulls(const std::array<tessomar::vec2, 2>& vectors,
                                               double rotation);

    // It ends by itself (or at a purge); the handle goes stale then.
    static std::weak_ptr<FrogHit> create(const Options& options);

    void scaleEntrails(const tessomar::TimelineCall& call);
    void explode(const tessomar::TimelineCall& call);
    tessomar::Sprite& entrails() { return *entrails_; }

protected:
    const tessomar::ActionTable& actions() const override;

private:
    tessomar::vec2 position_;
    std::shared_ptr<tessomar::Sprite> entrails_;
};

}  // namespace pb
