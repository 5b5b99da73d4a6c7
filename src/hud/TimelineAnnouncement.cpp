/*
 * Creates a timeline player that targets this object, starts it and feeds it the time of each
 * frame; an action in the timeline that reaches callOwner then runs the stored callback.
 */
#include "hud/TimelineAnnouncement.h"

#include "tessomar/Context.h"

namespace pb {

void TimelineAnnouncement::play(std::shared_ptr<const tessomar::Timeline> timeline, double delay,
                                std::function<void()> onEnd) {
    onEnd_ = std::move(onEnd);
    timeline_ = own(tessomar::TimelinePlayer::create({.timeline = std::move(timeline),
                                                      .target = sharedSelf<TimelineAnnouncement>(),
                                                      .delay = delay}));
    timeline_->play();
    // Owned after the player, so teardown, newest first, ends this feed before the player it
    // dereferences.
    own(everyFrame<TimelineAnnouncement>(
        [](TimelineAnnouncement& a, const tessomar::EnterFrame& e) {
            a.timeline_->enterFrame(e.dt);
        }));
}

void TimelineAnnouncement::callOwner(const tessomar::TimelineCall&) {
    // A copy: the owner may destroy the announcement from it.
    auto end = onEnd_;
    if (end) end();
}

void TimelineAnnouncement::onDestroy() {
    onEnd_ = nullptr;
    Object::onDestroy();
}

}  // namespace pb
