#pragma once

#include <functional>
#include <optional>

namespace pb {

// What the arcade result table shows of one level, as the level's scorer
// works it out (ArcadeScorer::scoreTableOptions), with the mode's callbacks:
// the options of ArcadeScoreTable.
struct ScoreTableOptions {
    int levelId = 0;
    bool canSave = false;  // the run can be saved here (not the last level)
    bool boss = false;     // the second row is the time bonus
    bool lastLevel = false;
    int kills = 0;
    int animalCount = 0;  // kills and escapes
    long baseScore = 0;
    int speedKills = 0;
    // Boss levels: the whole seconds left; otherwise the level's clock.
    double time = 0;
    std::optional<double> targetsTime;  // seconds left needed for the time heart
    int penalties = 0;
    long penaltyValue = 0;
    double badgeBonus = 0;  // percent
    long totalBonus = 0;
    long total = 0;                      // the level's final score
    long finalScore = 0;                 // the run's total after this level
    std::optional<long> bestLevelScore;  // the best run's total on this level
    long bestTotalScore = 0;             // 0 when the best run lacks one of the levels
    bool regen = true;                   // the hearts heal
    bool extraHeart = false;
    std::function<void()> onHide;
    std::function<void()> onWindowOut;
};

}  // namespace pb
