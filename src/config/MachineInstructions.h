#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Names.h"

namespace pb {

// The machine's controls, as level definitions name them.
enum class ControlType { Lever, Pump, Valve, Code, Radio, BigButton };

// Which part of the machine carries out a control: the vertical block hosts
// the lever and the pump, the main block the valve, code pad and dial, and
// the big button stands alone.
enum class MachinePart { Vertical, Main, BigButton };

constexpr MachinePart partOf(ControlType type) {
    switch (type) {
        case ControlType::Lever:
        case ControlType::Pump:
            return MachinePart::Vertical;
        case ControlType::Valve:
        case ControlType::Code:
        case ControlType::Radio:
            return MachinePart::Main;
        case ControlType::BigButton:
            break;
    }
    return MachinePart::BigButton;
}

// Whether the controls can be put in an order in which no two neighbours use
// the same part (`after`: the part just before the first). Such an order
// exists exactly when no part holds more than half of them, rounded up, and
// the part of `after` no more than half rounded down.
bool canAlternateParts(const std::vector<ControlType>& controls,
                       std::optional<MachinePart> after = std::nullopt);

}  // namespace pb

template <>
struct platform::EnumNames<pb::ControlType> {
    static constexpr std::string_view what = "machine control";
    static constexpr std::array<std::string_view, 6> names = {"lever", "pump",  "valve",
                                                              "code",  "radio", "bigButton"};
};
