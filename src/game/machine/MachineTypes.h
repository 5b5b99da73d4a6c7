#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/MachineInstructions.h"
#include "game/Frame.h"
#include "tessomar/Sound.h"

namespace pb {

// One instruction of a wave: the control to work and how. The machine reads
// only `type`; the control made from it reads its own fields, and the screen
// draws them.
struct InstructionRecord {
    ControlType type = ControlType::BigButton;
    bool up = true;                   // lever: its starting position
    int count = 0;                    // pump: strokes needed
    int turns = 0;                    // valve: whole turns
    bool clockwise = true;            // valve: the direction
    std::vector<std::string> layout;  // code: the pads' symbols
    std::vector<std::string> code;    // code: the symbols in the order to press
    int target = 0;                   // radio: the station 1 to 9
    int cursor = 0;                   // radio: the needle's start
    bool showTarget = true;           // radio: the target zone shows

    // Its fields beside the type, as "[Machine] name=value" log lines write them.
    std::vector<std::pair<std::string, std::string>> fieldTexts() const;
};

using InstructionWave = std::vector<InstructionRecord>;

// The machine's frame as its parts get it: the owner's frame plus how hard the
// machine shakes, its pressure and the period of the shake.
struct MachineFrame : Frame {
    double shake = 0;
    double pressure = 0;
    double shakePeriod = 0.04;
};

// What carries out a record: a hosting block, or the big button that acts as
// a block of its own.
class MachinePartControl {
public:
    virtual ~MachinePartControl() = default;
    virtual void setInstruction(const InstructionRecord& record) = 0;
    virtual void activateInstruction() = 0;
    virtual void close() = 0;
};

// Pauses (or resumes) the sounds that still play.
void pauseSounds(std::initializer_list<std::shared_ptr<tessomar::Sound>*> sounds, bool paused);

// The active control has carried out its instruction.
struct InstructionComplete {
    static constexpr auto name = "instructionComplete";
};

}  // namespace pb
