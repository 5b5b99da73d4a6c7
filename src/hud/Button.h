#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hud/ButtonGroupListener.h"
#include "hud/ButtonTouches.h"
#include "platform/Display.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tessomar/math/vec2.h"
#include "tnt/TntTransition.h"

namespace pb {

class WoodText;

// The wide wooden text button of the menus and modal windows, with an
// optional lock, "new" icon or medal. A press switches the button itself off;
// its owner rebuilds the menu or switches the group on again.
class Button : public tessomar::Object, public tessomar::Actionable {
public:
    struct Options {
        platform::Group* group = nullptr;  // required
        tessomar::vec2 position{0, 0};
        std::string text;
        double size = 14;
        bool forceSmall = false;  // the tablet look on a phone
        bool selected = false;
        bool enabled = true;
        bool disabled = false;
        bool visible = true;
        bool fade = false;  // fades in, taking taps once it is in
        bool locked = false;
        bool unlocked = false;  // the open padlock, untinted
        bool isNew = false;     // the "new" icon
        int medal = 0;          // 1 bronze, 2 silver, 3 gold
        std::optional<std::uint64_t> groupId;
        std::optional<std::uint64_t> disableOtherButtonsOnClick;
        std::function<void(Button&)> actionPerformed;
    };

    // The name of a button's group (wide or small) in the display tree, which
    // the layout check reads: its first child is the button's face.
    static constexpr const char* kLayoutName = "button";

    static std::shared_ptr<Button> create(const Options& options);

    void lock();
    void unlock();
    void enable();
    void disable();
    void setText(const std::string& text);
    void setSelected(bool selected) { selected_ = selected; }
    // From transparent to opaque, then enabled, unless something disabled it meanwhile.
    void fadeIn(double seconds = 0.25);

    bool enabled() const { return enabled_; }
    bool selected() const { return selected_; }
    bool isLocked() const { return locked_; }
    bool phoneLook() const { return phone_; }
    platform::Group& displayGroup() { return *group_; }
    tessomar::Sprite& background() { return *background_; }
    WoodText& label() { return *label_; }
    tessomar::Sprite* lockIcon() { return lockIcon_.get(); }
    tessomar::Sprite* newIcon() { return newIcon_.get(); }
    tessomar::Sprite* medal() { return medal_.get(); }

    // Timeline actions.
    void pressIn(const tessomar::TimelineCall& call);
    void pressOut(const tessomar::TimelineCall& call);
    void pressEnd(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;

private:
    void fitLabel();
    bool onTouch(const tessomar::DisplayEvent& event);
    void press();

    bool phone_ = false;
    bool enabled_ = true;
    bool selected_ = false;
    bool locked_ = false;
    // Set by anything that disables the button while it fades in.
    bool disabledDuringFade_ = false;
    std::optional<std::uint64_t> disableOtherButtonsOnClick_;
    std::function<void(Button&)> actionPerformed_;
    ButtonTouches touches_;

    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> background_, newIcon_, medal_;
    tessomar::Slot<tessomar::Sprite> lockIcon_;  // the lock, or the unlock mark
    std::shared_ptr<WoodText> label_;
    tessomar::Slot<tessomar::TimelinePlayer> pressPlayer_;
    tessomar::Slot<tnt::TntTransition> fade_;
};

}  // namespace pb
