#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "game/RunModifiers.h"
#include "game/modes/GameMode.h"

namespace pb {

class ArcadeScoreTable;
class ArcadeScorer;
class Environment;
class Fader;
class GameOverAnimation;
class GameStats;
class Hud;
class Level;
class Player;
class StageClear;
struct GameContinue;
struct LevelDefinition;
struct LevelList;
struct LevelScore;
struct LevelStopped;
struct LevelTransitionEnded;
struct PlayerDied;
struct SaveGame;

// One arcade run in one difficulty: the levels of the arcade list one after
// another, the walk whenever the run reaches a new stage, after each level
// the stage-cleared banner, the result table and the new badges, on the
// player's death the game-over sequence with its continues, and after the
// last level the ending. It saves a run to be resumed and resumes one.
class ArcadeMode : public GameMode {
public:
    static std::shared_ptr<GameMode> create(const GameOptions& options);

    void enterFrame(const Frame& frame) override;
    bool back() override;

    // The run's state, for tests and the scripted player.
    Difficulty difficulty = Difficulty::Hard;
    int levelId = 0;
    int maxLevels = 0;
    int continuesUsed = 0;
    int maxContinues = 0;
    int penalties = 0;
    bool perfect = false;
    bool playerAlive = true;  // false from the death until a continue
    bool testAnimals = false;
    std::map<int, long> scores;
    long totalScore = 0;
    RunModifiers modifiers;
    std::optional<std::string> currentMusic;

    Player* player() const { return player_.get(); }
    Environment* environment() const { return environment_.get(); }
    Level* level() const { return level_.get(); }
    Environment* transition() const { return transition_.get(); }
    ArcadeScoreTable* scoreTable() const { return scoreTable_.get(); }
    GameStats* gameStats() const { return gameStats_.get(); }
    const LevelDefinition* definition() const { return definition_; }

protected:
    // By hand: the level's things go before its sheets and sounds are unloaded,
    // the HUD, the player and the fader after.
    void onDestroy() override;

private:
    void build(const GameOptions& options);
    bool restore(int levelCount);
    const LevelList& levelList() const;
    void loadLevel(int id);
    void doLoadLevel(bool newStage);
    void playTransition(bool muteMusic);
    void playLevel();
    void loadNextLevel();
    nlohmann::json sendGameStats(bool victory);
    void clearParticles();
    void endRun(const std::string& why);
    void gotoCredits();
    nlohmann::json scoresJson() const;
    void afterBadges();
    void startGameStats(int firstLevel);
    // After the stage-cleared banner: the result table, or on to the next level.
    void showResults(const std::shared_ptr<ArcadeScorer>& scorer);
    void resultsOut();
    void showGameOver();

    void levelTransitionEnded(const LevelTransitionEnded& event);
    void levelScore(const LevelScore& event);
    void levelStopped(const LevelStopped& event);
    void playerDied(const PlayerDied& event);
    void gameContinue(const GameContinue& event);
    void saveGame(const SaveGame& event);

    const LevelDefinition* definition_ = nullptr;
    bool ending_ = false;
    bool restoredFromGameOver_ = false;
    tessomar::Slot<Fader> fader_;
    tessomar::Slot<Player> player_;
    tessomar::Slot<Hud> hud_;
    tessomar::Slot<GameStats> gameStats_;
    tessomar::Slot<Environment> environment_;
    tessomar::Slot<Level> level_;
    tessomar::Slot<Environment> transition_;
    tessomar::Slot<StageClear> stageClear_;
    tessomar::Slot<ArcadeScoreTable> scoreTable_;
    tessomar::Slot<GameOverAnimation> gameOverAnimation_;
};

}  // namespace pb
