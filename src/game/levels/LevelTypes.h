#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/Registry.h"
#include "game/levels/ArcadeLevel.h"

namespace pb {

// Level type name -> how to create a level of that type. The arcade mode
// creates whatever type a definition names through this table: a new level
// type is its class and one line in LevelTypes.cpp.
class LevelTypes {
public:
    using Create = std::function<std::shared_ptr<Level>(const ArcadeLevel::ArcadeOptions&)>;

    // The level types of the game.
    static const LevelTypes& game();

    // A type added again replaces the earlier one.
    LevelTypes& add(std::string type, Create create);
    bool has(std::string_view type) const;

    // The level of the type; nothing when the type has no class, which the
    // caller tells (the arcade mode ends the run with a line).
    std::shared_ptr<Level> create(std::string_view type,
                                  const ArcadeLevel::ArcadeOptions& options) const;

private:
    Registry<Create> types_;
};

}  // namespace pb
