/*
 * Keeps the sprites drawn for one instruction record. create makes them all from its options and
 * no method redraws them, so showing another record takes a new object.
 */
#pragma once

#include <memory>
#include <vector>

#include "game/machine/MachineTypes.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"

namespace pb {

// The pictogram of one instruction record on the machine's screen.
class Instruction : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;
        InstructionRecord instruction;
        tessomar::vec2 position;
    };
    static std::shared_ptr<Instruction> create(const Options& options);

    const std::vector<std::shared_ptr<tessomar::Sprite>>& sprites() const { return sprites_; }

private:
    // Filled by create in drawing order.
    std::vector<std::shared_ptr<tessomar::Sprite>> sprites_;
};

}  // namespace pb
