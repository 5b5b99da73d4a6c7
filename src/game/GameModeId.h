#pragma once

#include <array>
#include <string_view>

#include "platform/Names.h"

namespace pb {

// The modes the Game scene can host.
enum class GameModeId { Arcade, Speedrun, Challenges, Test };

}  // namespace pb

template <>
struct platform::EnumNames<pb::GameModeId> {
    static constexpr std::string_view what = "game mode";
    static constexpr std::array<std::string_view, 4> names = {"arcade", "speedrun", "challenges",
                                                              "test"};
};
