#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/DataFile.h"
#include "game/items/StageItem.h"
#include "platform/Display.h"

namespace pb {

// The item kinds a stage layout may name as `itemType`.
const std::vector<std::string>& itemTypes();
bool isItemType(const std::string& itemType);

// Makes the item a layout entry names, drawing into `group`, from the entry's
// `parameters` (absent: every default). An unknown type or a bad parameter is a
// DataError naming the layout file and the key.
std::shared_ptr<StageItem> createItem(const std::string& itemType, platform::Group& group,
                                      const Node& parameters);

}  // namespace pb
