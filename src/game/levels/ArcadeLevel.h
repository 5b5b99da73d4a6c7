#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/levels/Level.h"

namespace pb {

class LevelStats;

// What every level of the arcade run shares: its number, difficulty and
// game-over penalties, the combo tube, the level music, the level's
// statistics record and the "flower" badge after level 13.
class ArcadeLevel : public Level {
public:
    // What the arcade mode gives a level of any type (LevelTypes).
    struct ArcadeOptions {
        int id = 1;              // the level number
        bool lastLevel = false;  // the run's last level
        Difficulty difficulty = Difficulty::Hard;
        int penalties = 0;  // game-over penalties taken on this level
        Level::Options level;
    };

    static constexpr int kFlowerLevel = 13;

    int number = 1;
    int penalties = 0;
    std::shared_ptr<LevelStats> stats;

    void startLevel() override;
    void stopLevel(LevelStatus status) override;

protected:
    void superArcade(const ArcadeOptions& options);
    // Animals of the presets, that many of each, put on the spawner's waiting list.
    void sendStartAnimals(const std::map<std::string, int>& start, bool prioritary);
    // Not a release: a running level stops first, then the combo tube hides.
    void onDestroy() override;
};

}  // namespace pb
