#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/DataFile.h"
#include "config/SaveKeys.h"
#include "game/stats/StatsSaver.h"

namespace pb {

struct AnimalDead;
struct LevelStarted;
struct LevelStopped;
struct Mistake;

// The statistics of one arcade run (from its start, or from a continue):
// kills and mistakes inside levels, reported as "arcadeCompleted" when the run
// ends. It travels with a run saved at a result window (SaveData::savedGameStats).
class GameStats : public StatsSaver {
public:
    static constexpr auto kSaveKey = saveKey::kSavedGameStats;

    struct Options {
        std::optional<Difficulty> difficulty;
        int firstLevel = 1;               // where the record began counting
        std::vector<std::string> badges;  // the equipped badges' keys, at most three used
    };
    struct SendOptions {
        int levelId = 0;  // the last level played
        long score = 0;   // the run's total
        bool victory = false;
    };

    static std::shared_ptr<GameStats> create(const Options& options);
    // A stored record as a resumed run takes it back: nothing when its shape is
    // wrong (`fault` names where); a count no counter can hold starts at 0,
    // each told to `log`.
    static std::optional<nlohmann::json> takeBack(
        const nlohmann::json& stored, std::string& fault,
        const std::function<void(const std::string&)>& log);

    bool inLevel = false;  // counting only between "levelStarted" and "levelStopped"

    void save();
    // Takes the saved record's counts back; a missing or broken one leaves
    // the record as it started.
    void restore();
    void send(const SendOptions& options);

    void levelStarted(const LevelStarted& event);
    void levelStopped(const LevelStopped& event);
    void animalDead(const AnimalDead& event);
    void mistake(const Mistake& event);

private:
    bool lastMistakeCounts_ = false;  // the level stopped during a mistake not yet heard
};

}  // namespace pb
