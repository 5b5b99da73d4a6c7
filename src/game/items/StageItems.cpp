/*
 * Keeps a table from item type name to the function that builds it; the game's own table is filled
 * once, on first use, from itemTypes(), and each entry passes its captured type name on to
 * createItem.
 */
#include "game/items/StageItems.h"

#include "game/items/Items.h"
#include "game/items/StageItem.h"

namespace pb {

const StageItems& StageItems::game() {
    static const StageItems items = [] {
        StageItems t;
        for (const auto& type : itemTypes())
            t.add(type, [type](const Node& parameters, platform::Group& group) {
                return createItem(type, group, parameters);
            });
        return t;
    }();
    return items;
}

bool StageItems::isType(const std::string& itemType) {
    return isItemType(itemType);
}

StageItems& StageItems::add(std::string itemType, Create create) {
    // Adding a type that is already there replaces its creator.
    creators_[std::move(itemType)] = std::move(create);
    return *this;
}

const StageItems::Create* StageItems::find(std::string_view itemType) const {
    // The map's transparent comparator takes the string_view as it is, with no temporary string.
    const auto it = creators_.find(itemType);
    return it == creators_.end() ? nullptr : &it->second;
}

}  // namespace pb
