#pragma once

#include <functional>
#include <memory>

#include "game/scorers/TimeTrialScoreTable.h"

namespace pb {

// The result window of a finished speedrun. Before it is built it records
// the run: the time on the speedrun leaderboard, the best time in
// "highscores" and the medal in "progress". The best row shows the best from
// before this run.
class SpeedrunScoreTable : public TimeTrialScoreTable {
public:
    struct Options {
        double time = 0;
        std::function<void()> onHide;
        std::function<void()> onWindowOut;
    };

    static std::shared_ptr<SpeedrunScoreTable> create(const Options& options);

private:
    void record(double time);
};

}  // namespace pb
