/*
 * Runs the shutters as a small state machine: isOpen tells which way they are headed, isMoving
 * whether they are still on the way. setInstruction makes a control at once only when the block is
 * shut and at rest; otherwise the record waits in registerInstruction. enterFrame slides the
 * shutters and, once they are shut, destroys the old control and takes up the waiting record. The
 * subclasses call superBlock first, because the mask and the light need the shutters and the group
 * it makes.
 */
#include "game/machine/InstructionBlock.h"

#include <cmath>
#include <functional>
#include <map>

#include "game/machine/Code.h"
#include "game/machine/Lever.h"
#include "game/machine/Pump.h"
#include "game/machine/Radio.h"
#include "game/machine/Valve.h"
#include "sfx/EffectUtils.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

using CreateControl =
    std::function<std::shared_ptr<MachineControl>(const MachineControl::Options&)>;

// The controls a hosting block makes, by the record's type.
const std::map<ControlType, CreateControl>& controlTypes() {
    // BigButton has no entry because it is a machine part of its own and is never hosted by a
    // block.
    static const std::map<ControlType, CreateControl> types = {
        {ControlType::Lever, [](const auto& o) { return Lever::create(o); }},
        {ControlType::Pump, [](const auto& o) { return Pump::create(o); }},
        {ControlType::Valve, [](const auto& o) { return Valve::create(o); }},
        {ControlType::Code, [](const auto& o) { return Code::create(o); }},
        {ControlType::Radio, [](const auto& o) { return Radio::create(o); }}};
    return types;
}

// The sign of the velocity tells which side of the target counts as past it. Opening the main
// block runs from -30.25 up to -77.25 at -100 a second, so it ends after 0.47 s, on the first y at
// or below -77.25.
bool reached(double next, double target, double velocity) {
    return velocity < 0 ? next <= target : next >= target;
}

}  // namespace

// The block's picture, the control's group and the shutters go into the group in this order, so
// that the control lies between the other two.
void InstructionBlock::superBlock(const Shape& shape, const Options& o) {
    shape_ = shape;
    group_ = own(platform::Group::create());
    if (o.group) o.group->insert(group_);
    group_->x = o.position.x;
    group_->y = o.position.y;
    sprite_ = own(
        tessomar::Sprite::create({.spriteSet = "machine_block",
                                  .animation = shape.name,
                                  .display = {.group = group_.get(), .anchor = shape.mainAnchor}}));
    instructionGroup_ = own(platform::Group::create());
    group_->insert(instructionGroup_);
    shutters_ = own(tessomar::Sprite::create(
        {.spriteSet = "machine_shutters",
         .animation = shape.name,
         .display = {.group = group_.get(), .anchor = "bc", .position = shape.closedPosition}}));
}

void InstructionBlock::createControl(const InstructionRecord& record) {
    const auto it = controlTypes().find(record.type);
    // Without an entry the slot stays empty; setInstruction still opens the shutters, and the
    // other methods check the slot before using it.
    if (it == controlTypes().end()) {
        tessomar::ctx().utils.softError("[Machine] The " + shape_.name + " block hosts no " +
                                        std::string(platform::nameOf(record.type)));
        return;
    }
    own(instruction, it->second({.record = record, .group = instructionGroup_.get()}));
}

void InstructionBlock::destroyControl() {
    instruction.clear();
}

void InstructionBlock::setInstruction(const InstructionRecord& record) {
    if (isMoving || isOpen) {
        registerInstruction = record;
        // An activation noted earlier belonged to the record just replaced, so it must not pass to
        // the new one.
        registerActivate = false;
        return;
    }
    registerInstruction.reset();
    registerActivate = false;
    createControl(record);
    open();
}

void InstructionBlock::activateInstruction() {
    // While a record waits, the activation is meant for it and not for the control still on show.
    if (registerInstruction) {
        registerActivate = true;
        return;
    }
    if (instruction) instruction->activate();
}

// isOpen is set at the start of the slide, so it means opening or open.
void InstructionBlock::open() {
    target = shape_.openPosition;
    velocity = shape_.openingVelocity;
    isMoving = true;
    isOpen = true;
}

void InstructionBlock::close() {
    target = shape_.closedPosition;
    velocity = shape_.closingVelocity;
    isMoving = true;
    isOpen = false;
    // The control stops working at once, though it exists until the shutters have covered it.
    if (instruction) instruction->deactivate();
}

void InstructionBlock::enterFrame(const MachineFrame& frame) {
    if (instruction) instruction->enterFrame(frame);
    // The control's own frame runs first, so the block checks that it is still alive before it
    // touches the shutters.
    if (!alive() || !isMoving) return;
    tessomar::vec2 next = shutters_->position + velocity * frame.dt;
    if (reached(next.y, target.y, velocity.y)) {
        next = target;
        // This must be cleared before the setInstruction call below, which would otherwise put the
        // record back in the queue.
        isMoving = false;
        if (!isOpen) destroyControl();
        shutters_->setPosition(next);
        if (!isOpen && registerInstruction) {
            // Both values are copied because setInstruction resets registerInstruction and
            // registerActivate before it makes the control.
            const InstructionRecord record = *registerInstruction;
            const bool activate = registerActivate;
            setInstruction(record);
            if (activate) activateInstruction();
        }
        return;
    }
    shutters_->setPosition(next);
}

// --- the two hosting blocks --------------------------------------------------------

std::shared_ptr<MainBlock> MainBlock::create(const Options& o) {
    auto self = make<MainBlock>();
    self->superBlock({.name = "main",
                      .mainAnchor = "bc",
                      .openPosition = {-17.25, -77.25},
                      .closedPosition = {-17.25, -30.25},
                      .openingVelocity = {0, -100},
                      .closingVelocity = {0, 100}},
                     o);
    // The shutters show only in the block's window, which they fill when shut
    // (the mask is placed from their anchor, their bottom edge).
    self->shutters().setMask(
        {.image = effects::maskFile("machineBlock.main"), .position = {0, -23.5}, .fixed = true});
    self->light_ = self->own(tessomar::Sprite::create(
        {.spriteSet = "machine_light",
         .animation = "main",
         .display = {.group = self->group_.get(), .position = {-17.75, -90}, .visible = false}}));
    return self;
}

void MainBlock::setLightStatus(bool on) {
    light_->setVisible(on);
}

std::shared_ptr<VerticalBlock> VerticalBlock::create(const Options& o) {
    auto self = make<VerticalBlock>();
    self->superBlock({.name = "vertical",
                      .mainAnchor = "tc",
                      .openPosition = {0, 10},
                      .closedPosition = {0, 69},
                      .openingVelocity = {0, -100},
                      .closingVelocity = {0, 100}},
                     o);
    // The 29.5 is half of the 59 units between closedPosition and openPosition, as the main
    // block's 23.5 is half of its 47. Change them together.
    self->shutters().setMask({.image = effects::maskFile("machineBlock.vertical"),
                              .position = {0, -29.5},
                              .fixed = true});
    return self;
}

void VerticalBlock::enterFrame(const MachineFrame& frame) {
    // This turns the whole block, control and shutters included, on top of the machine's own
    // rotation: 0.25 degrees either way at shake 0, 1.75 at shake 2.
    group_->rotation =
        std::sin((frame.time + 0.25) / frame.shakePeriod) * (0.25 + 0.75 * frame.shake);
    InstructionBlock::enterFrame(frame);
}

}  // namespace pb
