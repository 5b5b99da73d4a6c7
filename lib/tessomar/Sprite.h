#pragma once

namespace tessomar {

// Sprites from image sheets. (Start-up's part so far: the teardown at exit.)
class Sprite {
  public:
    // Unloads every loaded sheet.
    static void tearDown();
};

}  // namespace tessomar
