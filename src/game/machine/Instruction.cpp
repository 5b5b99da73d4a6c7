/*
 * Turns an instruction record into sprites for the screen. The switch picks animations by control
 * type and add places each one relative to the given position; lever and valve get a second
 * sprite, an arrow for the direction.
 */
#include "game/machine/Instruction.h"

namespace pb {

std::shared_ptr<Instruction> Instruction::create(const Options& o) {
    auto self = make<Instruction>();
    const auto add = [&](const std::string& animation, tessomar::vec2 at, double rotation = 0) {
        self->sprites_.push_back(self->own(tessomar::Sprite::create(
            {.spriteSet = "machine_instruction",
             .animation = animation,
             .display = {.group = o.group, .position = o.position + at, .rotation = rotation}})));
    };
    const InstructionRecord& r = o.instruction;
    switch (r.type) {
        case ControlType::BigButton:
            add("big_button", {30, 0});
            break;
        case ControlType::Lever:
            add("lever", {24, 0});
            add("lever_arrow", {41, 0}, r.up ? 180 : 0);
            break;
        case ControlType::Valve:
            add("valve", {25, 0});
            add(r.clockwise ? "valve_arrow_down" : "valve_arrow_up", {44, 0});
            break;
        case ControlType::Pump:
            add("pump", {28, 0});
            break;
        // The code's symbols are used directly as animation names and stand 12 apart, at x 11, 23,
        // 35 and 47. A longer code shows its first four.
        case ControlType::Code:
            for (std::size_t i = 0; i < r.code.size() && i < 4; ++i)
                add(r.code[i], {11 + 12.0 * static_cast<double>(i), 0});
            break;
        case ControlType::Radio:
            add("radio", {32, -1});
            break;
    }
    return self;
}

}  // namespace pb
