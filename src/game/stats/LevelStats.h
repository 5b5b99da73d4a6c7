#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "game/stats/StatsSaver.h"

namespace pb {

struct AnimalDead;
struct LevelScore;
struct Mistake;
struct PlayerDied;

// The statistics of one arcade level (or of a challenge built on the arcade
// levels): kills, mistakes and damaging mistakes, reported as "stageClear"
// when the level's score is made or "gameOver" when the player dies in it.
// A level destroyed before either destroys its record without a report.
class LevelStats : public StatsSaver {
public:
    struct Options {
        std::optional<Difficulty> difficulty;  // none in the challenges
        nlohmann::json levelId;                // the level number, or the challenge's id
    };

    static std::shared_ptr<LevelStats> create(const Options& options);

    void animalDead(const AnimalDead& event);
    void mistake(const Mistake& event);
    void playerDied(const PlayerDied& event);
    void levelScore(const LevelScore& event);
};

}  // namespace pb
