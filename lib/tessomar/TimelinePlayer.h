#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessomar/Actions.h"
#include "tessomar/Object.h"
#include "tessomar/Utils.h"

namespace tessomar {

// One timed call of a named action of the target. Its time is `at` alone (an
// instant entry), `from` and `to` (a span) or `from` alone (open: from then on),
// in seconds from the start of the timeline.
struct TimelineEntry {
    std::string action;
    std::optional<double> at;
    std::optional<double> from;
    std::optional<double> to;
    nlohmann::json parameters;  // passed unchanged to every call
};

// Plain data, usually defined once per animation and shared by its players.
using Timeline = std::vector<TimelineEntry>;
inline std::shared_ptr<const Timeline> makeTimeline(Timeline entries) {
    return std::make_shared<const Timeline>(std::move(entries));
}

// What every call of a timeline action receives. Spans and instant entries
// also get duration and progress (0 to 1); open entries get neither.
struct TimelineCall {
    const nlohmann::json& parameters;
    bool firstFrame = false;
    double delta = 0;
    bool finishing = false;
    std::optional<double> duration;
    std::optional<double> progress;
};

// Plays a timeline on its target. It has no clock of its own: its owner
// forwards the frame to it, so a paused owner pauses its timelines.
class TimelinePlayer : public Object {
public:
    struct Options {
        std::shared_ptr<const Timeline> timeline;
        std::weak_ptr<Actionable> target;
        double delay = 0;  // seconds before the first pass only
        bool loop = false;
        std::optional<double> duration;  // default: the latest at, from or to
        double start = 0;                // seconds
    };
    static std::shared_ptr<TimelinePlayer> create(const Options& options);

    bool isPlaying() const { return playing_; }
    // Starts playing and applies the current time at once.
    void play();
    // Back to 0 with every entry's flags cleared, then play.
    void restart();
    // Back to 0 and applied there; the entries' flags stay.
    void stop();
    void pause() { playing_ = false; }
    // Nothing is applied until the next frame.
    void resume() { playing_ = true; }
    void resetFXs();
    // Moves the time on and applies it, playing or not.
    void forward(double seconds);
    // Jumps to the end so every entry gets its final call with `finishing` set.
    void finish();
    bool isFinished() const { return time_ >= duration_; }
    // Applies the current time: calls the entries due, in list order.
    void update();
    void enterFrame(double dt);
    void enterFrame(const EnterFrame& frame) { enterFrame(frame.dt); }

    double time() const { return time_; }
    double duration() const { return duration_; }
    double delay() const { return delay_; }
    bool loop() const { return loop_; }
    bool finishing() const { return finishing_; }

protected:
    void onDestroy() override;

private:
    struct EntryFlags {
        bool started = false;
        bool finished = false;
    };
    // False when the call ended the player or its target.
    bool call(const TimelineEntry& entry, const TimelineCall& argument);

    std::shared_ptr<const Timeline> timeline_;
    std::weak_ptr<Actionable> target_;
    std::vector<EntryFlags> flags_;
    double delay_ = 0;
    bool loop_ = false;
    double duration_ = 0;
    bool playing_ = false;
    double time_ = 0;
    bool finishing_ = false;
};

}  // namespace tessomar
