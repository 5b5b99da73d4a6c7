#pragma once

#include <array>
#include <functional>
#include <memory>

#include "tutorials/Tutorial.h"

namespace pb {

class WoodText;

// The badge screen's help: a small copy of the screen in which a hand taps a
// badge to read it, then drags it into the first equip slot. It follows the
// frame event itself (its owner must not drive it too) and never pauses.
class BadgeTutorial : public Tutorial {
public:
    struct BadgeOptions {
        std::function<void()> onWindowOut;
    };
    static std::shared_ptr<BadgeTutorial> create(const BadgeOptions& options);

    void reset(const tessomar::TimelineCall& call) override;
    void selectBadge(const tessomar::TimelineCall& call);
    void dragBadge(const tessomar::TimelineCall& call);
    void dropBadge(const tessomar::TimelineCall& call);

    // Slots 1-3 are the equip slots, 4-7 the badge slots.
    tessomar::Sprite& slot(int n) { return *slots_.at(static_cast<std::size_t>(n - 1)); }
    tessomar::Sprite& badge(int n) { return *badges_.at(static_cast<std::size_t>(n - 1)); }
    tessomar::Sprite& draggableBadge() { return *dragged_; }
    tessomar::Sprite& check() { return *check_; }
    WoodText& badgeTitle() { return *title_; }

    static constexpr std::array<tessomar::vec2, 7> kSlots = {tessomar::vec2{92.5, 33},
                                                             {140, 33},
                                                             {187.5, 33},
                                                             {80, 80},
                                                             {120, 80},
                                                             {160, 80},
                                                             {200, 80}};
    // The flower badge, in the third badge slot, goes to the first equip slot.
    static constexpr int kShownSlot = 6, kShownBadge = 3, kTargetSlot = 1;

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::Sprite> top_, dragged_, check_;
    std::array<std::shared_ptr<tessomar::Sprite>, 7> slots_;
    std::array<std::shared_ptr<tessomar::Sprite>, 4> badges_;
    std::shared_ptr<WoodText> title_, requirement_, effect_;
};

}  // namespace pb
