#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/levels/ArcadeLevel.h"
#include "game/machine/Machine.h"

namespace pb {

class ArcadeScorer;

// The level of the machine (definition type "machine"): the player works the
// machine's controls wave by wave while minions keep coming out around it;
// after the last steam phase the machine overheats, everything stops and the
// explosion ends the level with "finish". The countdown running out costs all
// remaining health (the mode then stops the level with "gameOver").
class MachineLevel : public ArcadeLevel, public MachineOwner {
public:
    static constexpr double kSpawnTick = 0.1;
    static constexpr double kSpawnChance = 0.1;  // a tick's chance at spawn speed 1
    static constexpr int kStations = 9;

    static std::shared_ptr<MachineLevel> create(const ArcadeOptions& options);

    // The waves of a definition's instruction groups: in the given order when
    // static, else each group's waves and each wave's controls shuffled, so
    // that no two neighbours use the same part of the machine; every wave ends
    // with one more big button. Lever records alternate across the level.
    static std::vector<InstructionWave> buildWaves(const InstructionGroups& instructions,
                                                   bool staticInstructions,
                                                   std::optional<Difficulty> difficulty);
    // The controls in a random order with no two neighbours on one part; the
    // given order, with a soft error, when there is none.
    static std::vector<ControlType> alternate(std::vector<ControlType> controls);

    std::vector<InstructionWave> waves;
    int currentWave = 1;
    bool spawning = false;
    double spawnTime = 0;
    double levelTime = 0;  // the definition's time: the machine's countdown, steam included
    bool isChallenge = false;
    std::vector<AnimalWeights> animalsDefinition;                    // one a wave
    std::vector<std::map<std::string, int>> startAnimalsDefinition;  // one a wave
    tessomar::Slot<Machine> machine;

    void startLevel() override;
    void updateLevel(const Frame& frame) override;
    std::optional<LevelType> recordType() const override { return LevelType::Machine; }
    void sendWave(int n);
    void onWaveFinished() override;
    void onPanicFinished() override;

protected:
    void superMachine(const ArcadeOptions& options);

private:
    void spawnTick(const Frame& frame);
    void explode();

    std::shared_ptr<ArcadeScorer> arcadeScorer_;
};

}  // namespace pb
