/*
 * Keeps the pause flag and moves the particles, hooks, timers and bus listeners along with it.
 * Requests are filtered by level state and sender, while lift skips that filter; both end in
 * change, which sets the flag before it tells anyone.
 */
#include "scenes/PauseOwner.h"

#include "ShellEvents.h"
#include "platform/Particles.h"
#include "tessomar/Context.h"
#include "tnt/Tnt.h"

namespace pb {

void PauseOwner::request(const tessomar::RequirePause& request) {
    if (!inLevel_) return;
    // A request for the state already held is dropped, so listeners get no repeated events. With a
    // pause standing, a system request with status false leaves paused_ true and only reaches the
    // freeze below.
    if (request.status != paused_ && !(request.system && !request.status))
        change(request.status, request);
    // After the platform resumes, the particles stay still behind the pause menu.
    if (request.system && !request.status) tessomar::ctx().platform.particles().freeze();
}

void PauseOwner::lift() {
    if (paused_) change(false, {.status = false, .system = false});
}

void PauseOwner::change(bool status, const tessomar::RequirePause& request) {
    auto& fw = tessomar::ctx();
    paused_ = status;
    fw.utils.print("[Game] Pause game event", paused_);
    auto& particles = fw.platform.particles();
    if (paused_) {
        particles.freeze();
        if (hooks_.opened) hooks_.opened(request);
        tnt::pauseAllTransitions();
        tnt::pauseAllTimers();
    } else {
        if (hooks_.closed) hooks_.closed();
        particles.wake();
        tnt::resumeAllTransitions();
        tnt::resumeAllTimers();
    }
    fw.bus.send(GamePause{paused_});
    fw.bus.send(tessomar::SpritePause{paused_});
}

}  // namespace pb
