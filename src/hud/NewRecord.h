#pragma once

#include <memory>

#include "platform/Display.h"
#include "tessomar/Actions.h"
#include "tessomar/Object.h"
#include "tessomar/Sprite.h"
#include "tessomar/TimelinePlayer.h"
#include "tessomar/Utils.h"

namespace pb {

class WoodText;

// The new-record stamp of the result windows: a badge that drops onto the
// panel's top right corner with a jingle, shrinking from double size, then a
// tilted label. Its owner forwards the frames.
class NewRecord : public tessomar::Object, public tessomar::Actionable {
public:
    struct Options {
        platform::Group* group = nullptr;  // the owner's panel group
    };

    static std::shared_ptr<NewRecord> create(const Options& options);

    void play();
    void enterFrame(double dt);
    void enterFrame(const tessomar::EnterFrame& frame) { enterFrame(frame.dt); }

    tessomar::Sprite& badge() { return *badge_; }
    WoodText& text() { return *text_; }

    // Timeline actions.
    void showBackground(const tessomar::TimelineCall& call);
    void showText(const tessomar::TimelineCall& call);

protected:
    const tessomar::ActionTable& actions() const override;

private:
    std::shared_ptr<tessomar::Sprite> badge_;
    std::shared_ptr<WoodText> text_;
    std::shared_ptr<tessomar::TimelinePlayer> player_;
};

}  // namespace pb
