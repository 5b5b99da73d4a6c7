#pragma once

// A headless play stage for the level tests: the fixture stage with the test
// animal kinds, a player, a lesson table of its own, and a frame loop that
// drives the level as a game mode does (the level every frame, the stage only
// while not paused); the bus events a level sends, written down.

#include <memory>
#include <string>
#include <vector>

#include "game/levels/Level.h"
#include "src/StageHarness.h"
#include "tutorials/TutorialTable.h"

namespace pb {
class Player;
}

namespace pbtest {

class LevelStage {
public:
    explicit LevelStage(std::uint64_t seed = 1234);
    ~LevelStage();

    // The options a level of this stage is made with.
    pb::Level::Options options(nlohmann::json definition = nullptr);
    // A gesture of one finger along the points, one frame a point, then 20 frames.
    void stroke(const std::vector<tessomar::vec2>& points);
    // Mistake markers in the "mistakes" layer; whether one lies at p.
    std::size_t marks();
    bool markAt(tessomar::vec2 p);

    StageHarness h;
    pb::TutorialTable lessons;
    std::shared_ptr<pb::Player> player;
    std::shared_ptr<pb::Level> level;   // driven every frame while alive
    std::vector<std::string> mistakes;  // "missedtap", "hidden noDamage", ...
    std::vector<std::string> stopped;   // statuses of "levelStopped"
    std::vector<bool> pauseButton, comboTube;
    std::vector<std::string> badges, reports;  // "unlockBadge" ids, "logEvent" ids
    int started = 0, hudShown = 0;

private:
    std::vector<tessomar::Subscription> tokens_;
};

}  // namespace pbtest
