#pragma once

#include <array>
#include <string_view>

#include "platform/Names.h"

namespace pb {
// The class a level definition asks for.
enum class LevelType { Arcade, Boss, Bear, Machine };
}  // namespace pb

template <>
struct platform::EnumNames<pb::LevelType> {
    static constexpr std::string_view what = "level type";
    static constexpr std::array<std::string_view, 4> names = {"arcade", "boss", "bear", "machine"};
};

namespace pb {
inline std::string_view levelTypeName(LevelType type) {
    return platform::nameOf(type);
}
}  // namespace pb
