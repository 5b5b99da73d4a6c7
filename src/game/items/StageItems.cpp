#include "game/items/StageItems.h"

#include "game/items/StageItem.h"

namespace pb {

const std::set<std::string, std::less<>>& StageItems::types() {
    static const std::set<std::string, std::less<>> names = {
        "cloud",     "sun",     "nest",      "lilypads",  "rainDrop", "blinkImage", "lines",
        "lightning", "emitter", "butterfly", "dragonfly", "bee",      "flower",     "mushroom"};
    return names;
}

const StageItems& StageItems::game() {
    // The item classes register here as they are built.
    static const StageItems items = [] {
        StageItems t;
        return t;
    }();
    return items;
}

StageItems& StageItems::add(std::string itemType, Create create) {
    creators_[std::move(itemType)] = std::move(create);
    return *this;
}

const StageItems::Create* StageItems::find(std::string_view itemType) const {
    const auto it = creators_.find(itemType);
    return it == creators_.end() ? nullptr : &it->second;
}

}  // namespace pb
