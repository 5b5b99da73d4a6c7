#pragma once

#include <memory>

#include "game/machine/MachineTypes.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"

namespace pb {

// The pressure gauge: a needle from -60 degrees (empty) to +60 (full) and a
// beacon that sweeps across it twice a second while the machine lets off steam.
class PressureBlock : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        double rotation = 0;
    };
    static std::shared_ptr<PressureBlock> create(const Options& options);

    double rotation = 0;  // at rest
    bool lightOn = false;

    void setLightStatus(bool on);
    // Not capped: more than 1 turns the needle past the scale.
    void setPressure(double value);
    void enterFrame(const MachineFrame& frame);

    tessomar::Sprite& needle() { return *needle_; }
    tessomar::Sprite& beacon() { return *beacon_; }
    platform::Group& group() { return *group_; }

private:
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> block_, beacon_, needle_, foreground_;
};

}  // namespace pb
