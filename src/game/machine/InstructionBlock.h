#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/machine/MachineControl.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"

namespace pb {

// A block of the machine that hosts one control at a time behind sliding
// shutters: it makes the control for a record and slides the shutters up to
// reveal it, switches it on and off, and once the shutters are down again
// destroys it. A record given while the shutters move or stand open waits
// (a later one replaces it) until they have shut.
class InstructionBlock : public tessomar::Object, public MachinePartControl {
public:
    // What a hosting block is, set by the subclass before `superBlock`.
    struct Shape {
        std::string name;  // "main" or "vertical": the sprites' animation, the mask's name
        std::string mainAnchor;
        tessomar::vec2 openPosition, closedPosition;
        tessomar::vec2 openingVelocity, closingVelocity;
    };
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
    };

    void setInstruction(const InstructionRecord& record) override;
    void activateInstruction() override;
    void open();
    void close() override;
    virtual void enterFrame(const MachineFrame& frame);

    bool isOpen = false;
    bool isMoving = false;
    tessomar::vec2 target, velocity;
    tessomar::Slot<MachineControl> instruction;  // the control, or none
    std::optional<InstructionRecord> registerInstruction;
    bool registerActivate = false;

    const Shape& shape() const { return shape_; }
    tessomar::Sprite& shutters() { return *shutters_; }
    platform::Group& instructionGroup() { return *instructionGroup_; }
    platform::Group& blockGroup() { return *group_; }

protected:
    void superBlock(const Shape& shape, const Options& options);

    std::shared_ptr<platform::Group> group_;

private:
    void createControl(const InstructionRecord& record);
    void destroyControl();

    Shape shape_;
    std::shared_ptr<tessomar::Sprite> sprite_, shutters_;
    std::shared_ptr<platform::Group> instructionGroup_;
};

// The block under the screen: the valve, the code pad and the dial, and the
// light that comes on while the machine lets off steam.
class MainBlock : public InstructionBlock {
public:
    static std::shared_ptr<MainBlock> create(const Options& options);
    void setLightStatus(bool on);
    tessomar::Sprite& light() { return *light_; }

private:
    std::shared_ptr<tessomar::Sprite> light_;
};

// The tall block at the side: the lever and the pump. It shakes on its own too.
class VerticalBlock : public InstructionBlock {
public:
    static std::shared_ptr<VerticalBlock> create(const Options& options);
    void enterFrame(const MachineFrame& frame) override;
};

}  // namespace pb
