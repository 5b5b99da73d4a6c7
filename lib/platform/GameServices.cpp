#include "platform/GameServices.h"

#include "platform/Platform.h"

namespace platform {

GameServices::GameServices(Platform& platform, Mode mode) : platform_(platform), mode_(mode) {}

void GameServices::signIn(SignInCallback callback) {
    ++asked_;
    platform_.console().print("[Platform] Game services: sign in");
    if (mode_ == Mode::Silent) return;
    // The answer comes later, as a real service's would, never inside the call.
    platform_.timers().schedule(0, [callback = std::move(callback)](const TimerEvent&) {
        callback({.signedIn = false, .playerId = {}, .errorMessage = kNotSignedIn});
    });
}

}  // namespace platform
