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

// The square button of the game: an icon, a short label or both on a wooden
// square. A tap plays a short press and then the action; it may wobble every
// five seconds, act only once, and belongs to a button group.
class SmallButton : public tessomar::Object, public tessomar::Actionable {
public:
    struct Options {
        tessomar::vec2 position{0, 0};
        platform::Group* group = nullptr;  // default: the layer "menu"
        std::string spriteSet = "button";
        std::optional<std::string> animation;  // the icon
        std::optional<std::string> text;
        bool visible = true;
        double scale = 1;
        bool hasNew = false;
        bool shake = false;
        bool once = false;
        std::optional<std::uint64_t> groupId;
        // The group it switches off when pressed.
        std::optional<std::uint64_t> disableOtherButtonsOnClick;
        std::function<void()> actionPerformed;
        // On a phone, the six menu icons keep their small look.
        bool keepSmall = false;
    };

    static std::shared_ptr<SmallButton> create(const Options& options);

    // Fades over 0.2 s; a hidden button ignores touches from the start of its fade.
    void show();
    void hide();
    void setVisible(bool visible);
    // The press effects and the action at once, as a programmatic OK.
    void select();
    // Another icon of its set.
    void play(const std::string& animation);
    void setPosition(const tessomar::vec2& position);

    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }
    bool tapped() const { return tapped_; }
    bool big() const { return big_; }
    platform::Group& displayGroup() { return *group_; }
    tessomar::Sprite& background() { return *background_; }
    tessomar::Sprite* icon() { return icon_.get(); }
    WoodText* text() { return text_.get(); }
    tessomar::Sprite* newIcon() { return newIcon_.get(); }
    bool shaking() const { return shakePlayer_ && shakePlayer_->isPlaying(); }

    // Timeline actions.
    void playSound(const tessomar::TimelineCall& call);
    void shakeRotation(const tessomar::TimelineCall& call);
    void pressIn(const tessomar::TimelineCall& call);
    void pressOut(const tessomar::TimelineCall& call);
    void pressEnd(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;

private:
    bool onTouch(const tessomar::DisplayEvent& event);
    void applyPressEffects();
    void startPress();
    void stopShake();
    void fadeTo(double alpha, bool shown);
    void enterFrame(double dt);

    std::optional<std::uint64_t> groupId_;
    std::optional<std::uint64_t> disableOtherButtonsOnClick_;
    std::function<void()> actionPerformed_;
    bool enabled_ = true;
    bool visible_ = true;
    bool once_ = false;
    bool tapped_ = false;
    bool pending_ = false;
    bool big_ = false;
    double scale_ = 1;
    ButtonTouches touches_;

    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> background_, icon_, newIcon_;
    std::shared_ptr<WoodText> text_;
    std::shared_ptr<tessomar::TimelinePlayer> shakePlayer_;
    tessomar::Slot<tessomar::TimelinePlayer> pressPlayer_;
    tessomar::Slot<tnt::TntTransition> fade_;
};

}  // namespace pb
