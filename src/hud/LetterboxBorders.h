#pragma once

#include <memory>
#include <vector>

#include "tessomar/Object.h"
#include "tessomar/Sprite.h"

namespace pb {

// The dark strips along the content's edges where the screen is wider or
// taller than the content, in the layer "borders" above every scene and its
// particles. Frame-driven: when the window is resized it lays them again,
// long enough to cover the whole bar.
class LetterboxBorders : public tessomar::Object {
public:
    static std::shared_ptr<LetterboxBorders> create();

    const std::vector<std::shared_ptr<tessomar::Sprite>>& strips() const { return strips_; }

private:
    void lay();
    void enterFrame(const tessomar::EnterFrame& e);

    std::vector<std::shared_ptr<tessomar::Sprite>> strips_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace pb
