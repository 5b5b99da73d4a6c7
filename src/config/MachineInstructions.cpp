/*
 * Decides whether an alternating order exists by counting controls per part, without building one.
 */
#include "config/MachineInstructions.h"

namespace pb {

bool canAlternateParts(const std::vector<ControlType>& controls, std::optional<MachinePart> after) {
    std::array<std::size_t, 3> counts{};
    for (const ControlType c : controls) ++counts[static_cast<std::size_t>(partOf(c))];
    const std::size_t n = controls.size();
    for (std::size_t part = 0; part < counts.size(); ++part) {
        const bool first = after && static_cast<std::size_t>(*after) == part;
        // With three controls a part may hold two, or just one when it is also `after`.
        if (counts[part] > (first ? n / 2 : (n + 1) / 2)) return false;
    }
    return true;
}

}  // namespace pb
