#include "game/FuzzletGameNetwork.h"

#include "App.h"
#include "config/SaveData.h"
#include "tnt/Tnt.h"

namespace pb {

FuzzletGameNetwork::~FuzzletGameNetwork() {
    if (attempt_ && attempt_->timer) attempt_->timer->cancel();
}

void FuzzletGameNetwork::login(LoginOptions options) {
    if (attempt_) return;
    auto attempt = std::make_shared<Attempt>();
    attempt->autoSync = options.autoSync;
    attempt->onLoggedIn = std::move(options.onLoggedIn);
    attempt_ = attempt;
    std::weak_ptr<Attempt> weak = attempt;
    attempt->timer = tnt::newTimer(kTimeoutMs, [this, weak](const tnt::TimerEvent&) {
        auto a = weak.lock();
        if (!a || a->cancelled) return;
        tessomar::ctx().utils.print("[GameNetwork] Timeout");
        end(a, {.logged = false, .errorMessage = "Timeout"});
    });
    tessomar::ctx().platform.gameServices().signIn(
        [this, weak](const platform::SignInAnswer& answer) {
            // An answer after the attempt ended (its timeout) calls nobody back.
            auto a = weak.lock();
            if (!a || a->cancelled) return;
            a->playerId = answer.playerId;
            end(a, {.logged = answer.signedIn, .errorMessage = answer.errorMessage});
        });
}

void FuzzletGameNetwork::end(const std::shared_ptr<Attempt>& attempt, const LoginResult& result) {
    attempt->cancelled = true;
    if (attempt->timer) attempt->timer->cancel();
    if (attempt_ == attempt) attempt_.reset();
    auto& box = app().data();
    SaveData(box).storeGameNetwork({.firstLaunch = false, .accepted = result.logged});
    box.save();
    if (attempt->onLoggedIn) attempt->onLoggedIn(result);
}

}  // namespace pb
