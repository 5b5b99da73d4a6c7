#pragma once

#include <memory>
#include <optional>

#include "platform/Display.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class Glitch;

// The avatar kicked through the air: it flies along an arc from `startX` to
// `endX`, peaking at `ceilY` halfway, lands dead on the floor line with a
// splash of blood and lies there. Hidden and still until `start`; it drives
// itself from the frame event.
class FlyingDovu : public tessomar::Object, public tessomar::Actionable {
public:
    struct Options {
        platform::Group* group = nullptr;
        double startX = 400;
        double endX = 125;
        double floorY = 160;
        double ceilY = 100;
        bool glitch = false;
        std::optional<bool> zidid;              // none: the saved choice
        platform::Group* bloodGroup = nullptr;  // default: the layer "splatter"
    };

    static std::shared_ptr<FlyingDovu> create(const Options& options);

    void start();

    // Timeline actions.
    void fly(const tessomar::TimelineCall& call);
    void die(const tessomar::TimelineCall& call);
    void rotateHead(const tessomar::TimelineCall& call);

    void enterFrame(const tessomar::EnterFrame& frame);

    platform::Group& group() { return *group_; }
    double startX = 0, endX = 0, floorY = 0, ceilY = 0;
    bool reverse = false;  // flying rightwards, so mirrored
    platform::Group* bloodGroup = nullptr;
    std::shared_ptr<tessomar::Sprite> shadow, body, tail, head, hair;
    std::shared_ptr<Glitch> glitch;

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::TimelinePlayer> timeline_;
};

}  // namespace pb
