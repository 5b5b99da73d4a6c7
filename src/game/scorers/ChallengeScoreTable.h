#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/scorers/TimeTrialScoreTable.h"

namespace pb {

struct ChallengeDefinition;
struct ChallengesConfig;

// The result window of a won challenge. Before it is built it records the
// result: the challenge's best score or time in "highscores", the challenge
// badges, the analytics event. The best row shows the best after this result.
class ChallengeScoreTable : public TimeTrialScoreTable {
public:
    struct Options {
        std::string id;
        std::optional<double> score;  // a score challenge
        double time = 0;
        std::function<void()> onHide;
        std::function<void()> onWindowOut;
        const ChallengesConfig* challenges = nullptr;  // the game's when absent
    };

    static std::shared_ptr<ChallengeScoreTable> create(const Options& options);

    // The medal a challenge's stored best holds; 0 without a record.
    static int recordMedal(const ChallengeDefinition& challenge, std::optional<double> record);

private:
    void record(const Options& options, const ChallengeDefinition& challenge);
    void sendBadges(const ChallengesConfig& challenges);

    bool keepsRecords_ = false;  // off in the developer mode without `testUnlock`
};

}  // namespace pb
