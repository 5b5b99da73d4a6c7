/*
 * Writes an instruction's own fields as name and value texts, and pauses or resumes sounds in
 * bulk.
 */
#include "game/machine/MachineTypes.h"

#include "tessomar/Utils.h"

namespace pb {

namespace {
std::string yesNo(bool b) {
    return b ? "true" : "false";
}
std::string list(const std::vector<std::string>& items) {
    std::string text;
    // The comma waits for existing text, so "a" and "b" give "a,b" and an empty list gives an
    // empty string.
    for (const auto& item : items) text += (text.empty() ? "" : ",") + item;
    return text;
}
}  // namespace

std::vector<std::pair<std::string, std::string>> InstructionRecord::fieldTexts() const {
    using tessomar::Utils;
    switch (type) {
        case ControlType::Lever:
            return {{"up", yesNo(up)}};
        case ControlType::Pump:
            return {{"count", Utils::numberText(count)}};
        case ControlType::Valve:
            return {{"turns", Utils::numberText(turns)}, {"clockwise", yesNo(clockwise)}};
        case ControlType::Code:
            return {{"layout", list(layout)}, {"code", list(code)}};
        case ControlType::Radio:
            return {{"target", Utils::numberText(target)},
                    {"showTarget", yesNo(showTarget)},
                    {"cursor", Utils::numberText(cursor)}};
        // The big button has no fields beside its type, so its list is empty.
        case ControlType::BigButton:
            break;
    }
    return {};
}

void pauseSounds(std::initializer_list<std::shared_ptr<tessomar::Sound>*> sounds, bool paused) {
    for (auto* sound : sounds) {
        // The list points at the owners' pointers, so one that is empty or whose sound has gone is
        // passed over.
        if (!*sound || !(*sound)->alive()) continue;
        if (paused)
            (*sound)->pause();
        else
            (*sound)->resume();
    }
}

}  // namespace pb
