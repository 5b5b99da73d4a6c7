#pragma once

// A boss level on its own stage with the game's animals, for the boss and
// bear level tests: the level driven every frame as a game mode does (the
// stage only while not paused), what it stops with and the mistakes it sends.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/animals/Animal.h"
#include "game/levels/BossLevel.h"
#include "src/game/animals/AnimalStage.h"

namespace pb {
class Player;
}

namespace pbtest {

class BossStage : public AnimalStage {
public:
    using Lines = std::vector<std::string>;
    // The stage and the level of the arcade list, with its boss kind.
    explicit BossStage(std::string stageId = "stageShinySpring", int levelId = 4,
                       std::string bossKind = "wildboar");
    ~BossStage();

    // The level on the difficulty, its waves replaced when given; with
    // `intro`, the boss-incoming intro plays first.
    pb::BossLevel& start(nlohmann::json waves = nullptr, bool intro = false,
                         pb::Difficulty difficulty = pb::Difficulty::Hard);
    std::shared_ptr<pb::Animal> boss() const;
    template <class Kind>
    std::shared_ptr<Kind> bossAs() const {
        return std::dynamic_pointer_cast<Kind>(boss());
    }
    // Until the boss can be hurt; false on the timeout.
    bool bossOut(double seconds = 5);
    // Strikes the boss until its health is spent.
    void beat();
    // The shown minions, and those still to come, die or escape as they come out.
    void minions(bool die, double seconds = 15);
    bool minionsOut() const;
    // The level's wave lines so far, forgotten afterwards.
    Lines waveLines();

    std::shared_ptr<pb::Player> player;
    std::shared_ptr<pb::BossLevel> level;
    Lines stopped, mistakes;

private:
    int levelId_;
    std::string bossKind_;
    std::vector<tessomar::Subscription> tokens_;
};

}  // namespace pbtest
