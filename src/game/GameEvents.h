#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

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

// Something the player did wrong: "missedtap", "missedswipe", "missedpush",
// "hidden", "porcupine", "wolf", "machine".
struct Mistake {
    static constexpr auto name = "mistake";
    std::string type;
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
    std::string type;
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

// A level stopped: "finish", "gameOver" and the like, with its scorer.
struct LevelStopped {
    static constexpr auto name = "levelStopped";
    std::string status;
    std::shared_ptr<tessomar::Object> scorer;
};

// A run begins: "arcade" or "speedrun" (challenges send none). restoreSave:
// a saved arcade run goes on, so the badge unlocker keeps its run flags.
struct StartGame {
    static constexpr auto name = "startGame";
    std::string mode;
    bool restoreSave = false;
};

// A run was won. Arcade: difficulty, the continues used and the score;
// speedrun: its time in seconds and the style of its glitch.
struct EndGame {
    static constexpr auto name = "endGame";
    std::string mode;
    std::string difficulty;
    int continues = 0;
    double score = 0;
    double time = 0;
    std::string style;
};

// The statistics of a finished arcade run (its `score`, `difficulty`, `kills`...).
struct ArcadeStats {
    static constexpr auto name = "arcadeStats";
    nlohmann::json stats;
};

// The final score of an arcade level, sent as its result table is made.
struct LevelScore {
    static constexpr auto name = "levelScore";
    int levelId = 0;
    std::string difficulty;
    double base = 0;
    int kills = 0;
    int speedKills = 0;
    double time = 0;
    double total = 0;
    bool perfect = false;
    int hearts = 0;
};

// An animal killed quickly enough for the speed-kill bonus.
struct SpeedKill {
    static constexpr auto name = "speedKill";
};

// Around the credits pages of the ending.
struct CreditsStarted {
    static constexpr auto name = "creditsStarted";
};
struct CreditsStopped {
    static constexpr auto name = "creditsStopped";
};

// Stores the badges and announces those unlocked since the last save; the
// sender waits for its callback before play goes on.
struct SaveBadges {
    static constexpr auto name = "saveBadges";
    std::function<void()> callback;
};

// The arcade run is saved to be resumed: from the current level (currentLevel)
// and with its continue (continueGame) after a game over.
struct SaveGame {
    static constexpr auto name = "saveGame";
    bool currentLevel = false;
    bool continueGame = false;
};

// A saved arcade run is being resumed: whoever saved run state restores it.
struct RestoreSave {
    static constexpr auto name = "restoreSave";
};

}  // namespace pb
