#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "config/DataFile.h"
#include "platform/Display.h"

namespace pb {

class StageItem;

// The item table: itemType -> how to build the item from its layout
// parameters into the stage's layer. The game's table holds every item type;
// a test may build stages with a table of its own.
class StageItems {
public:
    // `parameters` are the entry's, with the layout file and the entry for
    // messages; `group` is the level layer. A bad parameter throws a DataError.
    using Create =
        std::function<std::shared_ptr<StageItem>(const Node& parameters, platform::Group& group)>;

    // The game's table: every item type of the game.
    static const StageItems& game();

    StageItems& add(std::string itemType, Create create);
    // One of the game's item types ("cloud", "sun", ... "mushroom").
    static bool isType(const std::string& itemType);
    // A known type whose class is not in this table.
    bool builds(std::string_view itemType) const { return creators_.count(itemType) > 0; }
    const Create* find(std::string_view itemType) const;

private:
    std::map<std::string, Create, std::less<>> creators_;
};

}  // namespace pb
