#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "game/GameModeId.h"
#include "platform/Names.h"

namespace tessomar {
class Object;
}

// Bus events of the stage, its gestures and the player.
namespace pb {

class Gesture;
class Player;

// A finger touched down; objects that follow the finger attach themselves now.
struct GestureStarted {
    static constexpr auto name = "gestureStarted";
    std::shared_ptr<Gesture> gesture;
};

// Tap targets under the touch-down point register their claims during it.
struct TapDetected {
    static constexpr auto name = "tapDetected";
    std::shared_ptr<Gesture> gesture;
};

// Sent at each partial swipe and at the final swipe; swipe targets cut by the
// stroke register their claims during it.
struct SwipeDetected {
    static constexpr auto name = "swipeDetected";
    std::shared_ptr<Gesture> gesture;
};

// A gesture that hit nothing and that no potential mistake took over.
// noDamage: the miss must not cost health (a countered slice).
struct GestureMissed {
    static constexpr auto name = "gestureMissed";
    std::shared_ptr<Gesture> gesture;
    bool noDamage = false;
};

// Something the player did wrong. The names are what listeners log and count.
enum class MistakeType { MissedTap, MissedSwipe, MissedPush, Hidden, Porcupine, Wolf, Machine };

}  // namespace pb

template <>
struct platform::EnumNames<pb::MistakeType> {
    static constexpr std::string_view what = "mistake type";
    static constexpr std::array<std::string_view, 7> names = {
        "missedtap", "missedswipe", "missedpush", "hidden", "porcupine", "wolf", "machine"};
};

namespace pb {

struct Mistake {
    static constexpr auto name = "mistake";
    MistakeType type = MistakeType::MissedTap;
    bool noDamage = false;
};

// One heart more; noSound keeps the heart sound quiet.
struct Heal {
    static constexpr auto name = "heal";
    bool noSound = false;
};

// A counted mistake, in every mode (the speedrun slows down on it).
struct PlayerHurt {
    static constexpr auto name = "playerHurt";
    MistakeType type = MistakeType::MissedTap;
};

struct PlayerDied {
    static constexpr auto name = "playerDied";
    std::shared_ptr<Player> player;
};

// Sent before the new health is stored: playerHealth is the health before the
// change, damage is before minus after (negative for a gain).
struct ChangePlayerHealth {
    static constexpr auto name = "changePlayerHealth";
    int playerHealth = 0;
    int damage = 0;
};

// Switches every gesture detector off for good.
struct DisableGestures {
    static constexpr auto name = "disableGestures";
};

struct UnlockBadge {
    static constexpr auto name = "unlockBadge";
    std::string id;
};

// A level began to run; the Game scene grants pauses from now on.
struct LevelStarted {
    static constexpr auto name = "levelStarted";
};

// How a level ended: won, stopped by the mode at the player's death, or
// destroyed while it ran.
enum class LevelStatus { Finish, GameOver, Destroy };

}  // namespace pb

template <>
struct platform::EnumNames<pb::LevelStatus> {
    static constexpr std::string_view what = "level status";
    static constexpr std::array<std::string_view, 3> names = {"finish", "gameOver", "destroy"};
};

namespace pb {

// A level stopped, with its scorer.
struct LevelStopped {
    static constexpr auto name = "levelStopped";
    LevelStatus status = LevelStatus::Destroy;
    std::shared_ptr<tessomar::Object> scorer;
};

// A kill within the speed-kill time of the arcade scorer.
struct SpeedKill {
    static constexpr auto name = "speedKill";
};

// An arcade level's final score, sent by its scorer as the result table is made.
// hearts: the hearts the table gives (none with the hearts badge rule off).
struct LevelScore {
    static constexpr auto name = "levelScore";
    int levelId = 0;
    std::optional<Difficulty> difficulty;
    long base = 0;
    int kills = 0;
    int speedKills = 0;
    double time = 0;  // the scorer's clock
    long total = 0;
    bool perfect = true;
    int hearts = 0;
};

// A boss lands for its final tapping or circling: missed gestures are shown
// but cost nothing until the level's next start.
struct SetGestureMistakesEnabled {
    static constexpr auto name = "setGestureMistakesEnabled";
    bool status = true;
};

// --- Between the levels ------------------------------------------------------

// The walk between two stages ended or was skipped: the mode starts the level.
struct LevelTransitionEnded {
    static constexpr auto name = "levelTransitionEnded";
};

// Stores the badges and shows those unlocked during the run, then calls back
// (the game-over and ending cut-scenes open their window from the callback).
struct SaveBadges {
    static constexpr auto name = "saveBadges";
    std::function<void()> callback;
};

// The player takes a continue at the game-over menu.
struct GameContinue {
    static constexpr auto name = "gameContinue";
};

// Stores the run to resume it later: at the next level, or at the current one
// (currentLevel) after a game over that spends a continue (useContinue).
struct SaveGame {
    static constexpr auto name = "saveGame";
    bool currentLevel = false;
    bool useContinue = false;
};

// --- The runs and their end ---------------------------------------------------

// A run has ended with its ending. Arcade (the Credits scene sends it as the
// ending begins): difficulty, continues used and score. Speedrun: its time in
// seconds and the style of its stage ("shiny"...).
struct EndGame {
    static constexpr auto name = "endGame";
    GameModeId mode = GameModeId::Arcade;  // arcade or speedrun
    std::optional<Difficulty> difficulty;  // none in the speedrun
    int continues = 0;
    long score = 0;
    double time = 0;
    std::string style;
};

// Around the credits pages of the ending: kills between them count for the credits badge.
struct CreditsStarted {
    static constexpr auto name = "creditsStarted";
};
struct CreditsStopped {
    static constexpr auto name = "creditsStopped";
};

// The game services took newer high scores from the player's account.
struct HighscoresSynchronized {
    static constexpr auto name = "highscoresSynchronized";
};

// The game services took newer badges from the player's account: the badge
// screen reloads itself to show them.
struct BadgesSynchronized {
    static constexpr auto name = "badgesSynchronized";
};

// An arcade run begins (fresh or resumed): the badge unlocker starts its run state.
struct StartGame {
    static constexpr auto name = "startGame";
    GameModeId mode = GameModeId::Arcade;
    bool restoreSave = false;
};

// A saved run is resumed: the badge unlocker takes its own run state back.
struct RestoreSave {
    static constexpr auto name = "restoreSave";
};

// The run statistics of an arcade run as it ends (a death or the ending).
struct ArcadeStats {
    static constexpr auto name = "arcadeStats";
    nlohmann::json stats = nlohmann::json::object();
};

// The player of an arcade run has died: the game-over splash begins.
struct GameOver {
    static constexpr auto name = "gameOver";
};

}  // namespace pb
