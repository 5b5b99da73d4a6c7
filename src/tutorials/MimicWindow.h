#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tutorials/Tutorial.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class WoodText;

// The memory game's card: the numbered row of animals to kill in order. A
// lesson window without a timeline: its OK button shows at once.
class MimicWindow : public Tutorial {
public:
    struct Options {
        std::string title;
        std::vector<std::string> animals;  // kind names, 3 to 8
        std::function<void()> onWindowOut;
    };
    // Per row length, from 3 to 8: the slot scale and how far the row sits lower.
    static constexpr double kScales[] = {1, 0.95, 0.85, 0.75, 0.65, 0.55};
    static constexpr double kOffsets[] = {0, 7, 14, 21, 28, 35};
    static constexpr double kSlotSpacing = 55;
    static constexpr double kRowCentre = 145;

    static std::shared_ptr<MimicWindow> create(const Options& options);

    // Where slot i (from 1) of a row of n lies, and its scale.
    static tessomar::vec2 slotPosition(int i, int n);
    static double slotScale(int n);

    const std::vector<std::shared_ptr<platform::Group>>& slots() const { return slots_; }
    const std::vector<std::shared_ptr<tessomar::Sprite>>& animals() const { return animals_; }
    const std::vector<std::shared_ptr<tessomar::Sprite>>& shadows() const { return shadows_; }

private:
    std::shared_ptr<WoodText> title_;
    std::vector<std::shared_ptr<platform::Group>> slots_;
    std::vector<std::shared_ptr<WoodText>> numbers_;
    std::vector<std::shared_ptr<tessomar::Sprite>> shadows_, animals_;
};

}  // namespace pb
