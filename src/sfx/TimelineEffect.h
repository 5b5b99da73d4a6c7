#pragma once

#include <memory>

#include "sfx/Effect.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/TimelinePlayer.h"

namespace pb {

// An effect that plays its own timeline, whose last entry ("destroy") ends it.
// On the frame event it goes on while the game is paused; driven as a rogue
// element by the tracker it stands still.
class TimelineEffect : public Effect, public tessomar::Actionable {
public:
    enum class Clock {
        FrameEvent,  // the framework's frame event, paused or not
        Tracker,     // the tracker's pass, which skips paused frames
    };

    bool hasEnterFrame() const override { return clock_ == Clock::Tracker; }
    void enterFrame(const Frame& frame) override;

    // The timeline action that ends the effect.
    void end();
    const tessomar::TimelinePlayer* timeline() const { return player_.get(); }

protected:
    void playTimeline(std::shared_ptr<const tessomar::Timeline> timeline, Clock clock);
    const tessomar::ActionTable& actions() const override;

private:
    Clock clock_ = Clock::FrameEvent;
    std::shared_ptr<tessomar::TimelinePlayer> player_;
};

}  // namespace pb
