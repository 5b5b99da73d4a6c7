#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "config/DataFile.h"
#include "game/Frame.h"
#include "game/RunModifiers.h"
#include "game/scorers/ScoreTableOptions.h"
#include "game/scorers/Scorer.h"

namespace pb {

class ArcadeScoreTable;
class Player;
struct AnimalDead;
struct Mistake;
struct PlayerHurt;

// The score of one arcade level: points per kill with the combo multiplier,
// speed kills, escapes and a clock; at the end the bonuses, the game-over
// penalty, the badge bonus and the hearts. Its level creates it, drives its
// clock and hands it on with "levelStopped"; kills, mistakes and hurts are
// heard from creation on.
class ArcadeScorer : public Scorer {
public:
    struct Options {
        bool boss = false;  // time-left bonus instead of the speed-kill bonus
        bool lastLevel = false;
        int levelId = 0;
        std::shared_ptr<Player> player;
        std::optional<Difficulty> difficulty;
        std::optional<RunModifiers> modifiers;
        std::optional<double> speedKillTime;  // seconds; 1 when absent
        std::optional<double> animalsMultiplicator;
        int penalties = 0;                  // game-over penalties taken on this level
        std::optional<double> targetsTime;  // seconds left that earn the time heart
        double time = 0;                    // boss scoring: the time budget
    };
    // The arcade mode's request for the result table.
    struct ScoreTableRequest {
        bool canSave = false;
        long totalScore = 0;  // the run's total before this level
        std::function<void()> onHide;
        std::function<void()> onWindowOut;
    };

    static std::shared_ptr<ArcadeScorer> create(const Options& options);

    bool boss = false;
    bool lastLevel = false;
    int levelId = 0;
    std::weak_ptr<Player> player;
    std::optional<Difficulty> difficulty;
    RunModifiers modifiers;
    int penalties = 0;
    std::optional<double> targetsTime;
    double speedKillTime = 1;
    double animalsMultiplicator = 1;
    double maxTime = 0;
    int multiplicator = 1;
    double combo = 0;
    double comboTarget = 8;
    long score = 0;
    int kills = 0;
    int speedKills = 0;
    int animalHiddenCount = 0;
    bool perfect = true;
    double time = 0;
    bool running = true;

    // The combo tube's fill: 1 once the multiplier is at its top.
    double comboFill() const;

    void updateLevel(const Frame& frame) override;
    // The clock stops (the last boss died, the machine is done).
    void stop() { running = false; }
    // Works out the level's final score, sends "levelScore" and gives what
    // the result table shows.
    ScoreTableOptions scoreTableOptions(const ScoreTableRequest& request);
    // The same, and the result table made from it.
    std::shared_ptr<ArcadeScoreTable> createScoreTable(const ScoreTableRequest& request);

    // The bus events.
    void animalDead(const AnimalDead& event);
    void mistake(const Mistake& event);
    void playerHurt(const PlayerHurt& event);

private:
    void sendCombo() const;
};

}  // namespace pb
