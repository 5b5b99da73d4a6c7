#pragma once

#include <memory>

#include "game/ClaimPriority.h"
#include "game/machine/MachineControl.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/circle.h"

namespace pb {

// The machine's big red button, the last instruction of every wave. It lives
// as long as the machine and acts as a block of its own. A tap on it always
// presses it (and is no missed gesture); only an active one completes, at the
// claim, whichever claimant the tap then hits.
class BigButton : public MachineControl, public MachinePartControl {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("bigButton", 5);

    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
        double rotation = 0;
    };
    static std::shared_ptr<BigButton> create(const Options& options);

    // The block operations the machine calls on every part.
    void setInstruction(const InstructionRecord& record) override { (void)record; }
    void activateInstruction() override { activate(); }
    void open() {}
    void close() override { deactivate(); }
    void enterFrame(const MachineFrame& frame) override;

    tessomar::vec2 getPosition() const override { return hitCircle_.center; }
    void hit(Gesture& gesture) override;

    tessomar::Sprite& sprite() { return *sprite_; }
    const tessomar::circle& hitCircle() const { return hitCircle_; }

protected:
    // Not a release: the hit shape's debug drawing is no object.
    void onDestroy() override;

private:
    void tapDetected(Gesture& gesture);

    std::shared_ptr<tessomar::Sprite> sprite_;
    tessomar::circle hitCircle_;
    double rotation_ = 0;
};

}  // namespace pb
