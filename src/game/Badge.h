#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/math/vec2.h"

namespace pb {

// One badge on the badge screen, on a page or in an equip slot: its slot, a
// shadow, the badge itself and the "new" mark. A touch selects it; an
// unlocked badge that is not equipped can be dragged and dropped elsewhere.
class Badge : public tessomar::Object {
public:
    struct Options {
        std::string id;  // the badge key
        bool unlocked = false;
        bool equipped = false;
        bool isNew = false;
        std::optional<int> equippedSlot;  // 1 to 3, for a badge in an equip slot
        bool draggable = false;
        // At the start of every touch on the slot.
        std::function<void(Badge&)> onBadgeSelect;
        // A drag (or a touch) ended at that content point.
        std::function<void(Badge&, const tessomar::vec2& position)> onBadgeDrop;
        platform::Group* group = nullptr;
        tessomar::vec2 position{0, 0};
    };

    // How far the finger goes before the badge leaves its slot.
    static constexpr double kDragThreshold = 10;

    static std::shared_ptr<Badge> create(const Options& options);

    void select();
    void unselect();
    // In an equip slot now: no more dragging, the badge itself hidden, its shadow stays.
    void equip();
    void unequip();
    void removeNew();

    std::string id;
    bool unlocked = false;
    bool equipped = false;
    bool isNew = false;
    std::optional<int> equippedSlot;
    bool draggable = false;

    tessomar::Sprite& slot() { return *slot_; }
    tessomar::Sprite& image() { return *image_; }
    tessomar::Sprite& shadow() { return *shadow_; }
    tessomar::Sprite* newIcon() { return newIcon_.get(); }
    // The copy under the finger while a touch holds it.
    tessomar::Sprite* draggedCopy() { return copy_.get(); }
    bool dragging() const { return dragging_; }
    tessomar::vec2 position;

protected:
    // Not a release: a finger that holds the slot lets go of it first.
    void onDestroy() override;

private:
    bool touch(const tessomar::DisplayEvent& event);
    void dropCopy();

    std::function<void(Badge&)> onBadgeSelect_;
    std::function<void(Badge&, const tessomar::vec2&)> onBadgeDrop_;
    std::shared_ptr<tessomar::Sprite> slot_, shadow_, image_;
    tessomar::Slot<tessomar::Sprite> newIcon_, copy_;
    std::uint64_t touchId_ = 0;
    tessomar::vec2 start_;
    bool dragging_ = false;
};

}  // namespace pb
