#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/RunModifiers.h"
#include "game/modes/GameMode.h"
#include "platform/Token.h"

namespace pb {

class Environment;
class Fader;
class Hud;
class LevelTransition;
class Player;
class SpeedrunLevel;
class SpeedrunScoreTable;
class StageClear;
struct LevelStopped;
struct LevelTransitionEnded;

// The speedrun: a walk, then the one long speedrun level on its own stage;
// once its 200th animal is dead, the banner and the result window, the new
// badges, and back to the speedrun menu.
class SpeedrunMode : public GameMode {
public:
    static std::shared_ptr<GameMode> create(const GameOptions& options);

    // What the speedrun hands its level in place of the badges' modifiers:
    // no animal but the porcupine escapes by staying too long.
    static RunModifiers modifiers();
    // The sheets and sounds the mode keeps loaded for the whole run.
    static const std::vector<std::string>& sheets();
    static const std::vector<std::string>& sounds();

    void enterFrame(const Frame& frame) override;
    bool back() override;

    Player* player() const { return player_.get(); }
    Hud* hud() const { return hud_.get(); }
    Environment* transition() const;
    Environment* environment() const { return environment_.get(); }
    SpeedrunLevel* level() const { return level_.get(); }
    StageClear* stageClear() const { return stageClear_.get(); }
    SpeedrunScoreTable* scoreTable() const { return scoreTable_.get(); }
    Fader* fader() const { return fader_.get(); }

protected:
    // By hand: its sheets and sounds are unloaded once everything that shows them went.
    void onDestroy() override;

private:
    void build();
    void playWalk();
    void startLevel();
    void showResults();
    void resultsOut();

    void levelTransitionEnded(const LevelTransitionEnded& event);
    void levelStopped(const LevelStopped& event);

    tessomar::Slot<Fader> fader_;
    tessomar::Slot<Player> player_;
    tessomar::Slot<Hud> hud_;
    tessomar::Slot<LevelTransition> transition_;
    tessomar::Slot<Environment> environment_;
    tessomar::Slot<SpeedrunLevel> level_;
    tessomar::Slot<StageClear> stageClear_;
    tessomar::Slot<SpeedrunScoreTable> scoreTable_;
};

}  // namespace pb
