#pragma once

namespace pb {

// Makes every scene reachable by name.
void registerScenes();

}  // namespace pb
