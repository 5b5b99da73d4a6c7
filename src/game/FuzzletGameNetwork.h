#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/GameServices.h"
#include "tessomar/Object.h"
#include "tnt/TntTimer.h"

namespace pb {

// The game's client of the device's game services (platform::GameServices):
// signs the player in with a 5-second limit and one attempt at a time, keeps
// in the save box ("gameNetwork") whether the player is signed in, shows the
// leaderboards or says that sign-in is needed, opens the store-rating popup,
// reports scores and achievements, and can take the player's scores and
// achievements back from the service. The service's answers are logged by
// the fields the game reads only: never a player id.
class FuzzletGameNetwork : public tessomar::Object {
public:
    struct LoginResult {
        bool logged = false;
        std::string errorMessage;
    };
    struct LoginOptions {
        bool autoSync = false;
        std::function<void(const LoginResult&)> onLoggedIn;
    };
    struct SyncResult {
        bool highscoresModified = false;
        bool badgesModified = false;
    };
    struct SyncOptions {
        std::string playerId;
        std::function<void(const SyncResult&)> onSynchronized;
    };

    static std::shared_ptr<FuzzletGameNetwork> create();

    // Starts a sign-in unless one is pending; then the call does nothing and
    // its callback never comes. A platform without game services answers
    // before the call returns.
    void login(LoginOptions options);
    bool pending() const { return attempt_ != nullptr; }

    // The boards when signed in; else, on Android, a sign-in first (then the
    // boards or, on the retry, the message), elsewhere the message.
    void showLeaderboards(bool retry = false);
    void rateGame();
    // A board key ("easy", "hard", "nightmare": the run's score; "speedrun":
    // milliseconds) and an achievement of a badge key. `onAnswer` hears the
    // service's answer to the score, as the log may keep it.
    void submitScore(const std::string& boardKey, double value,
                     std::function<void(const nlohmann::json&)> onAnswer = {});
    // An answer handler that logs `line` and the answer's status; it holds
    // nothing of its caller, which may be gone by then.
    static std::function<void(const nlohmann::json&)> logAnswer(std::string line);
    void unlockAchievement(const std::string& badgeKey);
    // Takes better remote scores and completed achievements into the save box.
    bool synchronize(SyncOptions options);

    std::string platformName() const;
    bool serviceInitialised() const { return initialised_; }
    // The player id of the last sign-in of this process, empty when none.
    const std::string& playerId() const { return playerId_; }

    static constexpr double kTimeoutMs = 5000;

private:
    struct Attempt {
        bool autoSync = false;
        std::function<void(const LoginResult&)> onLoggedIn;
        bool cancelled = false;
        std::string playerId;
        std::shared_ptr<tnt::TntTimer> timer;
    };
    struct Sync;
    using AttemptPtr = std::shared_ptr<Attempt>;

    void signInAndroid(const AttemptPtr& attempt);
    void logUser(const AttemptPtr& attempt);
    void signInIos(const AttemptPtr& attempt);
    void iosInitAnswer(const AttemptPtr& attempt, const platform::ServiceAnswer& answer);
    void loadLocalPlayer(const AttemptPtr& attempt);
    void end(const AttemptPtr& attempt, const LoginResult& result);
    void syncScores(const std::shared_ptr<Sync>& sync, const std::string& boardKey,
                    const platform::ScoresAnswer& answer);
    void syncAchievements(const std::shared_ptr<Sync>& sync,
                          const platform::AchievementsAnswer& answer);
    void countAnswer(const std::shared_ptr<Sync>& sync);
    bool android() const { return platformName() == "Android"; }
    void showMessage(const std::string& langKey);

    AttemptPtr attempt_;
    bool initialised_ = false;
    std::string playerId_;
};

}  // namespace pb
