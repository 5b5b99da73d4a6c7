#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/levels/ChallengeLevel.h"

namespace pb {

class Animal;
class MimicWindow;

// The memory game: before each of six waves a window shows the row of
// animals so far; then one of each comes out and only the next in the row
// can be hit. The clock runs from the first window's close to the end,
// through the later windows and through pauses.
class Mimic : public ChallengeLevel {
public:
    static constexpr int kFirstWave = 3;
    static constexpr int kWaves = 6;
    static constexpr double kRelease = 0.15;
    static constexpr const char* kKinds[] = {"fox", "rabbit", "raccoon", "wolf"};

    static std::shared_ptr<Mimic> create(const ChallengeOptions& options);

    std::vector<std::string> animalTypes;          // the row so far
    std::vector<std::shared_ptr<Animal>> animals;  // of the wave, by place in the row
    int waveId = 0;
    int waveTarget = 0;
    int remainingAnimals = 0;
    int waveProgress = 0;
    tessomar::Slot<MimicWindow> mimicWindow;  // owned first: it goes before the level stops

    void createWave(int n);
    void setVulnerable(const std::string& kind);
    // The clock also runs while paused.
    void updateLevel(const Frame& frame) override;

protected:
    void animalDead(const AnimalDead& event) override;

private:
    std::string drawKind() const;
    void windowOut();

    MimicFields mimic_;
};

}  // namespace pb
