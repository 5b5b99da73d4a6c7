#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// One answer of the game service. A sign-in step answers with an error or
// not; loading the local player answers with its player id when it has data.
struct ServiceAnswer {
    bool isError = false;
    int errorCode = 0;
    std::string errorMessage;
    bool hasData = false;
    std::string playerId;
    // Game Center: the answer only says that its sign-in screen is shown.
    bool signInScreen = false;
};

struct LeaderboardEntry {
    std::string playerId;
    double value = 0;
};

struct ScoresAnswer {
    bool isError = false;
    std::string errorMessage;
    std::vector<LeaderboardEntry> entries;
};

struct AchievementEntry {
    std::string identifier;
    bool completed = false;
};

struct AchievementsAnswer {
    bool isError = false;
    std::string errorMessage;
    std::vector<AchievementEntry> entries;
};

struct AchievementUnlock {
    std::string identifier;
    double percentComplete = 100;
    bool showsCompletion = true;
    bool showsCompletionBanner = true;
};

// The device's game-services client: the service of the device's platform
// (Google Play Games on "Android", Game Center on "iPhone OS"), its sign-in,
// leaderboards and achievements. Answers come through the callbacks, on the
// one thread, later and in any order. `DesktopGameServices` is the desktop's;
// tests install a scripted one (`Platform::setGameServices`).
class GameServices {
public:
    using Answer = std::function<void(const ServiceAnswer&)>;

    virtual ~GameServices() = default;

    // The device platform whose service this is: "Android", "iPhone OS" or another.
    virtual std::string platformName() const = 0;
    // Initialises the service; Game Center may answer more than once.
    virtual void init(Answer answer) = 0;
    // Signs the user in, as asked by the user (Google Play Games).
    virtual void signIn(Answer answer) = 0;
    virtual void loadLocalPlayer(Answer answer) = 0;
    // The board's scores around the player (global, all time, one entry).
    virtual void loadScores(const std::string& board,
                            std::function<void(const ScoresAnswer&)> answer) = 0;
    virtual void loadAchievements(std::function<void(const AchievementsAnswer&)> answer) = 0;
    virtual void unlockAchievement(const AchievementUnlock& unlock) = 0;
    // Answers once the service has taken the score, or with the error; an
    // empty answer asks for none.
    virtual void submitScore(const std::string& board, double value, Answer answer) = 0;
    virtual void showLeaderboards() = 0;
};

}  // namespace platform
