#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hud/Window.h"
#include "tessomar/Actions.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class SmallButton;
class WoodText;

// Announces one newly unlocked badge: its name, then the badge dropping into
// its slot with the "new" mark, its requirement, and an OK button that hides
// the window. Opened one after the other by the badge unlocker.
class BadgeUnlockedWindow : public Window, public tessomar::Actionable {
public:
    struct Options {
        std::string id;  // the badge key
        std::function<void()> onWindowOut;
    };

    static std::shared_ptr<BadgeUnlockedWindow> create(const Options& options);

    // Timeline actions, in the order they come.
    void showName();
    void showBadge(const tessomar::TimelineCall& call);
    void showRequirement();
    void dropEffect();
    void showNew(const tessomar::TimelineCall& call);
    void showOk();
    // The OK button.
    void actionPerformed();

    const std::string& badgeId() const { return id_; }
    tessomar::Sprite& badge() { return *badge_; }
    tessomar::Sprite& newIcon() { return *new_; }
    WoodText& name() { return *name_; }
    WoodText& requirement() { return *requirement_; }
    SmallButton& okButton() { return *ok_; }
    const tessomar::TimelinePlayer* timeline() const { return timeline_.get(); }

protected:
    const tessomar::ActionTable& actions() const override;
    void onFullyVisible() override;

private:
    std::string id_;
    std::shared_ptr<tessomar::Sprite> badge_, new_;
    std::shared_ptr<WoodText> name_, requirement_;
    std::shared_ptr<SmallButton> ok_;
    std::shared_ptr<tessomar::TimelinePlayer> timeline_;
};

}  // namespace pb
