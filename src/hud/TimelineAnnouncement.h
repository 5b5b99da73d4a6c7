#pragma once

#include <functional>
#include <memory>

#include "hud/WoodText.h"
#include "tessomar/Actions.h"
#include "tessomar/Object.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

class Fader;

// What the boss intro and the stage-cleared banner share: a dimming fader, a
// title in wood text and a timeline played from the frame event, so it plays
// on during a pause. The owner is called back once, from the timeline, and may
// destroy the announcement from there. What a subclass builds it hands to
// `own` before it plays, so destroy stops listening, then ends the timeline,
// then what was built, newest first.
class TimelineAnnouncement : public tessomar::Object, public tessomar::Actionable {
public:
    using Text = WoodText;

    std::shared_ptr<Fader> fader;
    std::shared_ptr<Text> title;
    const tessomar::TimelinePlayer& timeline() const { return *timeline_; }

    // The timeline action that calls the owner back.
    void callOwner(const tessomar::TimelineCall& call);

protected:
    // Starts `timeline` after `delay` seconds of frame time; `onEnd` is what
    // `callOwner` calls.
    void play(std::shared_ptr<const tessomar::Timeline> timeline, double delay,
              std::function<void()> onEnd);
    // A span's progress, 1 for an instant.
    static double progressOf(const tessomar::TimelineCall& call) {
        return call.progress.value_or(1);
    }
    // Drops the end callback, which may hold whoever waits on the announcement.
    void onDestroy() override;

private:
    std::function<void()> onEnd_;
    std::shared_ptr<tessomar::TimelinePlayer> timeline_;
};

}  // namespace pb
