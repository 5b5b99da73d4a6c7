#pragma once

// A boss level of the list on its own stage with the game's animals, driven
// every frame as a game mode drives it; the statuses it stops with and the
// mistakes sent ("hidden", "missedtap noDamage"), written down.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Levels.h"
#include "game/levels/BossLevel.h"
#include "src/game/animals/AnimalStage.h"

namespace pb {
class Player;
}

namespace pbtest {

class BossLevelStage : public AnimalStage {
public:
    explicit BossLevelStage(const std::string& stageId);
    ~BossLevelStage();

    // Level `id` of the arcade list on the difficulty, its boss record
    // replaced by one `kind` with these waves when given; with `intro`, the
    // boss-incoming intro plays first, else two frames run.
    pb::BossLevel& startBossLevel(int id, const std::string& kind, nlohmann::json waves, bool intro,
                                  pb::Difficulty difficulty);

    std::shared_ptr<pb::Player> player;
    std::shared_ptr<pb::BossLevel> level;
    std::shared_ptr<pb::Level> challenge;  // a challenge on the stage, driven the same way
    std::vector<std::string> stopped, mistakes;

private:
    std::vector<tessomar::Subscription> tokens_;
};

}  // namespace pbtest
