#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/GameServices.h"
#include "tnt/TntTimer.h"

namespace pb {

// The game's client of the device's game services: signs the player in with
// a 5-second limit and one attempt at a time, and keeps in the save box
// ("gameNetwork") whether the player is signed in. Leaderboards, achievements,
// rating and synchronisation join it with the front end.
class FuzzletGameNetwork {
public:
    struct LoginResult {
        bool logged = false;
        std::string errorMessage;
    };
    struct LoginOptions {
        bool autoSync = false;
        std::function<void(const LoginResult&)> onLoggedIn;
    };

    FuzzletGameNetwork() = default;
    ~FuzzletGameNetwork();
    FuzzletGameNetwork(const FuzzletGameNetwork&) = delete;
    FuzzletGameNetwork& operator=(const FuzzletGameNetwork&) = delete;

    // Starts a sign-in unless one is pending; then the call does nothing and
    // its callback never comes.
    void login(LoginOptions options);
    bool pending() const { return attempt_ != nullptr; }

    static constexpr double kTimeoutMs = 5000;

private:
    struct Attempt {
        bool autoSync = false;
        std::function<void(const LoginResult&)> onLoggedIn;
        bool cancelled = false;
        std::string playerId;
        std::shared_ptr<tnt::TntTimer> timer;
    };
    void end(const std::shared_ptr<Attempt>& attempt, const LoginResult& result);

    std::shared_ptr<Attempt> attempt_;
};

}  // namespace pb
