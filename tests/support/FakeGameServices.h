#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/GameServices.h"
#include "platform/StoreRating.h"

namespace platform {
class Platform;
}

namespace pbtest {

// Game services whose answers a test scripts: each operation takes its
// replies in order, each after so many frames (0: before the call returns);
// a request with no reply left is never answered. The platform name is the
// test's choice, so the Android and iOS branches run on the desktop.
class FakeGameServices : public platform::GameServices {
public:
    template <class A>
    struct Reply {
        A answer;
        int frames = 1;
        // The next reply answers the same request too (Game Center answers
        // its initialisation more than once).
        bool more = false;
    };
    using Answer = Reply<platform::ServiceAnswer>;

    FakeGameServices(platform::Platform& platform, std::string platformName)
        : platform_(platform), platformName_(std::move(platformName)) {}

    // Puts a fresh fake in the platform's place and returns it.
    static FakeGameServices& install(platform::Platform& platform, std::string platformName);

    std::string platformName() const override { return platformName_; }
    void init(platform::GameServices::Answer answer) override;
    void signIn(platform::GameServices::Answer answer) override;
    void loadLocalPlayer(platform::GameServices::Answer answer) override;
    void loadScores(const std::string& board,
                    std::function<void(const platform::ScoresAnswer&)> answer) override;
    void loadAchievements(std::function<void(const platform::AchievementsAnswer&)> answer) override;
    void unlockAchievement(const platform::AchievementUnlock& unlock) override;
    void submitScore(const std::string& board, double value,
                     platform::GameServices::Answer answer) override;
    void showLeaderboards() override;

    // Scripts: "init", "signIn", "loadLocalPlayer", "submitScore".
    std::map<std::string, std::deque<Answer>> replies;
    std::map<std::string, std::deque<Reply<platform::ScoresAnswer>>> scores;  // by board
    std::deque<Reply<platform::AchievementsAnswer>> achievements;

    // Every request, in order: "init", "signIn", "loadLocalPlayer", "loadScores <board>",
    // "loadAchievements", "unlockAchievement <id>", "submitScore <board> <value>",
    // "showLeaderboards".
    std::vector<std::string> calls;
    int count(const std::string& call) const;

private:
    template <class A, class F>
    void reply(std::deque<Reply<A>>& queue, F answer);

    platform::Platform& platform_;
    std::string platformName_;
};

// A store-rating popup that counts how often it was opened.
class FakeStoreRating : public platform::StoreRating {
public:
    static FakeStoreRating& install(platform::Platform& platform);
    void show(const platform::StoreRatingRequest& request) override {
        ++shown;
        last = request;
    }
    int shown = 0;
    platform::StoreRatingRequest last;
};

}  // namespace pbtest
