#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameModeId.h"
#include "platform/WallClock.h"
#include "tessomar/Object.h"

namespace pb {

class BadgeUnlockedWindow;
struct AnimalDead;
struct ArcadeStats;
struct EndGame;
struct LevelScore;
struct LevelStopped;
struct Mistake;
struct SaveBadges;
struct StartGame;
struct UnlockBadge;

// The app-wide keeper of the 50 badges: it hears the game's events, counts
// progress towards the counted badges, unlocks badges when their rule is met
// and, on "saveBadges", stores the record and announces each badge unlocked
// since the last save in its own window, reporting it as an achievement,
// before calling the sender back. It keeps the run flags of an arcade run
// across a saved game. Created once by Loading.
class BadgeUnlocker : public tessomar::Object {
public:
    // The clocks it reads: the app clock for the kill times, the wall clock
    // and the local calendar for the day streaks. Tests put their own in.
    struct Clocks {
        std::function<double()> appSeconds;
        std::function<double()> wallSeconds = platform::wallClockSeconds;
        std::function<platform::CalendarDate(double)> localDate = platform::localDate;
    };

    static std::shared_ptr<BadgeUnlocker> create();
    void setClocks(Clocks clocks);

    // Outside the developer mode (or in it with `testUnlock`) progress and
    // unlocks are recorded and saved.
    bool recording() const;
    void unlockBadge(const std::string& key);

    // The shared "badges" record and what the unlocker keeps of the run.
    nlohmann::json& badgesData() { return *badgesData_; }
    const std::deque<std::string>& unlockedBadges() const { return queue_; }
    std::optional<GameModeId> mode() const { return mode_; }
    bool inLevel() const { return inLevel_; }
    bool inCredits() const { return inCredits_; }
    bool allHearts() const { return allHearts_; }
    bool noEscape() const { return noEscape_; }
    bool noPorcupines() const { return noPorcupines_; }
    BadgeUnlockedWindow* window() const { return window_.get(); }

    static constexpr int kHearts = 3;
    static constexpr int kAutoHammerKills = 8;
    static constexpr double kAutoHammerSeconds = 1;

protected:
    void onDestroy() override;

private:
    void startGame(const StartGame& e);
    void endGame(const EndGame& e);
    void arcadeStats(const ArcadeStats& e);
    void levelScore(const LevelScore& e);
    void levelStopped(const LevelStopped& e);
    void animalDead(const AnimalDead& e);
    void mistake(const Mistake& e);
    void saveBadges(const SaveBadges& e);
    void saveGame();
    void restoreSave();
    void purge();

    bool unlocked(const std::string& key) const;
    bool equipped(const std::string& key) const;
    void setProgress(const std::string& key, double value);
    void addProgress(const std::string& key, double n = 1);
    double progress(const std::string& key) const;
    void dayStreak(const std::string& key);
    bool autoHammer() const;
    void showNext();
    void windowOut();
    void announced();

    std::shared_ptr<nlohmann::json> badgesData_;
    std::deque<std::string> queue_;
    std::size_t shown_ = 0;           // windows opened of the queue in this announcement
    std::optional<GameModeId> mode_;  // none before the first run
    bool inLevel_ = false;
    bool inCredits_ = false;
    std::vector<double> foxes_;
    bool allHearts_ = true;
    bool noEscape_ = true;
    bool noPorcupines_ = true;
    bool sheetLoaded_ = false;
    tessomar::Slot<BadgeUnlockedWindow> window_;
    // The sender's, kept until the announcement ends; dropped at destroy with what it holds.
    std::function<void()> callback_;
    Clocks clocks_;
};

}  // namespace pb
