#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

// The studio logo of the Loading scene: three rolls swing in one after the
// other while spinning and shrinking, then the name fades in with its jingle;
// hiding fades and slightly grows the whole logo.
class LogoAnimation : public tessomar::Object, public tessomar::Actionable {
public:
    struct Options {
        std::function<void()> onAnimationEnd;
    };

    // Needs the sheet "quillori" loaded.
    static std::shared_ptr<LogoAnimation> create();

    void show() { show(Options{}); }
    void show(const Options& options);
    void hide() { hide(Options{}); }
    void hide(const Options& options);

    platform::Group& group() { return *group_; }
    tessomar::Sprite& name() { return *name_; }
    tessomar::Sprite& roll(int index) { return *rolls_[static_cast<std::size_t>(index)]; }

    // Timeline actions.
    void showRoll(const tessomar::TimelineCall& call);
    void showText(const tessomar::TimelineCall& call);
    void playSound(const tessomar::TimelineCall& call);
    void fadeLogo(const tessomar::TimelineCall& call);
    void growLogo(const tessomar::TimelineCall& call);
    void animationEnd(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;

private:
    void play(const std::shared_ptr<const tessomar::Timeline>& timeline, const Options& options);
    void stopTimeline();

    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<tessomar::Sprite> name_;
    std::vector<std::shared_ptr<tessomar::Sprite>> rolls_;  // big, medium, small
    tessomar::Slot<tessomar::TimelinePlayer> player_;
    std::function<void()> onAnimationEnd_;
};

}  // namespace pb
