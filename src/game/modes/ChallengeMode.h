#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/modes/GameMode.h"
#include "platform/Token.h"

namespace pb {

class ChallengeKinds;
class ChallengeScoreTable;
class Environment;
class GameOverAnimation;
class Hud;
class Level;
class Player;
class StageClear;
struct ChallengeDefinition;
struct ChallengesConfig;
struct LevelStopped;
struct PlayerDied;
struct PlayerHurt;

// One challenge: its stage and lists loaded, its level (of the kind the
// definition names) created a frame later, 2 s added to the clock for every
// hurt in a time challenge; a win shows the banner and the result window, a
// death the game-over splash; both lead back to the challenge grid.
class ChallengeMode : public GameMode {
public:
    struct Options {
        std::string id;
        // The game's when absent (tests bring their own).
        const ChallengesConfig* challenges = nullptr;
        const ChallengeKinds* kinds = nullptr;
    };

    static std::shared_ptr<GameMode> create(const GameOptions& options);
    static std::shared_ptr<ChallengeMode> create(const Options& options);

    void enterFrame(const Frame& frame) override;
    bool back() override;

    // Time added to the clock of a time challenge for each hurt.
    static constexpr double kTimePenalty = 2;

    std::string id;
    bool isScoreChallenge = false;

    Player* player() const { return player_.get(); }
    Hud* hud() const { return hud_.get(); }
    Environment* environment() const { return environment_.get(); }
    Level* level() const { return level_.get(); }
    StageClear* stageClear() const { return stageClear_.get(); }
    ChallengeScoreTable* scoreTable() const { return scoreTable_.get(); }
    GameOverAnimation* gameOverAnimation() const { return gameOverAnimation_.get(); }

protected:
    // By hand: its sheets and sounds are unloaded once everything that shows them went.
    void onDestroy() override;

private:
    void build(const Options& options);
    void createLevel();
    void leave(const std::string& why);
    void showResults();
    void resultsOut();

    void levelStopped(const LevelStopped& event);
    void playerHurt(const PlayerHurt& event);
    void playerDied(const PlayerDied& event);

    const ChallengeDefinition* definition_ = nullptr;
    const ChallengesConfig* challenges_ = nullptr;
    const ChallengeKinds* kinds_ = nullptr;
    bool leaving_ = false;
    tessomar::Slot<Player> player_;
    tessomar::Slot<Hud> hud_;
    tessomar::Slot<Environment> environment_;
    tessomar::Slot<Level> level_;
    tessomar::Slot<StageClear> stageClear_;
    tessomar::Slot<ChallengeScoreTable> scoreTable_;
    tessomar::Slot<GameOverAnimation> gameOverAnimation_;
};

}  // namespace pb
