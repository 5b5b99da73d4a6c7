#pragma once

#include <memory>

#include "game/machine/Instruction.h"
#include "game/machine/MachineTypes.h"
#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/Text.h"

namespace pb {

// The machine's screen: the countdown, the pictogram of the instruction to
// carry out now, and the error text once the countdown has run out.
class ScreenBlock : public tessomar::Object {
public:
    struct Options {
        platform::Group* group = nullptr;
        tessomar::vec2 position;
    };
    static std::shared_ptr<ScreenBlock> create(const Options& options);

    // Removes the pictogram; `all` blanks the digits, the line and the error too.
    void clearScreen(bool all);
    void printInstruction(const InstructionRecord& record);
    // Whole minutes, a colon during the first half of each second, two-digit seconds.
    void printTimer(double seconds);
    void printError();
    void enterFrame(const MachineFrame& frame);

    tessomar::Text& minutes() { return *minutes_; }
    tessomar::Text& colon() { return *colon_; }
    tessomar::Text& seconds() { return *seconds_; }
    tessomar::Text& error() { return *error_; }
    tessomar::Sprite& line() { return *line_; }
    const std::shared_ptr<Instruction>& pictogram() const { return pictogram_; }
    bool blank() const { return blank_; }

private:
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> block_, line_;
    std::shared_ptr<tessomar::Text> minutes_, colon_, seconds_, error_;
    std::shared_ptr<Instruction> pictogram_;
    bool blank_ = false;
};

}  // namespace pb
