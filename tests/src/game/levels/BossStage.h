#pragma once

// A boss level of the list played by hand in the tests: the boss brought out,
// beaten, its minions killed or let go, and the level's wave lines.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BossLevelStage.h"
#include "game/animals/Animal.h"

namespace pbtest {

class BossStage : public BossLevelStage {
public:
    using Lines = std::vector<std::string>;
    // The stage and the level of the arcade list, with its boss kind.
    explicit BossStage(const std::string& stageId = "stageShinySpring", int levelId = 4,
                       std::string bossKind = "wildboar");

    // The level on the difficulty, its waves replaced when given; with
    // `intro`, the boss-incoming intro plays first.
    pb::BossLevel& start(nlohmann::json waves = nullptr, bool intro = false,
                         pb::Difficulty difficulty = pb::Difficulty::Hard) {
        return startBossLevel(levelId_, bossKind_, std::move(waves), intro, difficulty);
    }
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

private:
    int levelId_;
    std::string bossKind_;
};

}  // namespace pbtest
