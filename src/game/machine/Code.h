#pragma once

#include <array>
#include <memory>

#include "game/ClaimPriority.h"
#include "game/machine/MachineControl.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/aabb.h"

namespace pb {

// A pad of four symbol buttons, pressed in the order of the record's `code`.
// Only the pad of the next symbol claims a tap, and only while active: any
// other tap is judged by the ordinary gesture rules.
class Code : public MachineControl {
public:
    static constexpr ClaimPriority kTapPriority = ClaimPriority::tap("button", 5);
    static constexpr int kPads = 4;

    static std::shared_ptr<Code> create(const Options& options);

    // Index in `code` of the next symbol, from 1.
    int progress = 1;

    tessomar::vec2 getPosition() const override;
    void hit(Gesture& gesture) override { (void)gesture; }

    const tessomar::aabb& padBox(int pad) const { return boxes_[static_cast<std::size_t>(pad)]; }
    tessomar::Sprite& pad(int pad) { return *pads_[static_cast<std::size_t>(pad)]; }
    tessomar::Sprite& icon(int pad) { return *icons_[static_cast<std::size_t>(pad)]; }

protected:
    // Not a release: the hit shape's debug drawing is no object.
    void onDestroy() override;

private:
    void tapDetected(Gesture& gesture);

    InstructionRecord record_;
    std::array<tessomar::aabb, kPads> boxes_;
    std::array<std::shared_ptr<tessomar::Sprite>, kPads> pads_, icons_;
};

}  // namespace pb
