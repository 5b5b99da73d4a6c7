#pragma once

#include <functional>
#include <string>

#include "platform/Timers.h"

namespace platform {

class Platform;

// The answer of a sign-in with the local player.
struct SignInAnswer {
    bool signedIn = false;
    std::string playerId;
    std::string errorMessage;
};

// The game services of the device: sign-in with the local player. The
// desktop has no game service: every sign-in answers "not signed in" on a
// later frame, so the game goes on as it would offline. A silent service
// (`Options::gameServices`) never answers, as an unreachable one would.
class GameServices {
public:
    enum class Mode { Local, Silent };
    using SignInCallback = std::function<void(const SignInAnswer&)>;

    GameServices(Platform& platform, Mode mode);

    void signIn(SignInCallback callback);
    Mode mode() const { return mode_; }
    int signInsAsked() const { return asked_; }

    static constexpr const char* kNotSignedIn = "Not signed in";

private:
    Platform& platform_;
    Mode mode_;
    int asked_ = 0;
};

}  // namespace platform
