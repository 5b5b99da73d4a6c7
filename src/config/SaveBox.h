#pragma once

#include "platform/KeyValueStore.h"

namespace pb {

// Brings the save box up to date: missing defaults, the migrations, and a
// save when anything was written.
void updateSaveBox(platform::KeyValueBox& box);

}  // namespace pb
