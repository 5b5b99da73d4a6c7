#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Display.h"

namespace pb {

class StageItem;

// The item table: itemType -> how to build the item from its layout
// parameters into the stage's layer. The fourteen types are fixed; each type
// registers its class here as it is built.
class StageItems {
public:
    // `parameters` are the entry's, as written; `group` is the level layer.
    using Create = std::function<std::shared_ptr<StageItem>(const nlohmann::json& parameters,
                                                            platform::Group& group)>;

    // "cloud", "sun", "nest", "lilypads", "rainDrop", "blinkImage", "lines",
    // "lightning", "emitter", "butterfly", "dragonfly", "bee", "flower", "mushroom".
    static const std::set<std::string, std::less<>>& types();
    // The game's table, one line per built item class in StageItems.cpp.
    static const StageItems& game();

    StageItems& add(std::string itemType, Create create);
    bool isType(std::string_view itemType) const { return types().count(itemType) > 0; }
    // A known type whose class is not in this table.
    bool builds(std::string_view itemType) const { return creators_.count(itemType) > 0; }
    const Create* find(std::string_view itemType) const;

private:
    std::map<std::string, Create, std::less<>> creators_;
};

}  // namespace pb
