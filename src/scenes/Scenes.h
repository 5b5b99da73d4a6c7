#pragma once

namespace pb {

class SceneSwitcher;

// Makes every scene reachable through the switcher.
void registerScenes(SceneSwitcher& switcher);

}  // namespace pb
