/*
 * Runs the next step itself when SaveBadges has no listener, and otherwise leaves the call to the
 * listener.
 */
#include "game/modes/GameMode.h"

#include "game/GameEvents.h"
#include "tessomar/Context.h"

namespace pb {

void GameMode::saveBadgesThen(std::function<void()> next) {
    auto& bus = tessomar::ctx().bus;
    if (bus.listenerCount<SaveBadges>() == 0)
        next();
    else
        bus.send(SaveBadges{.callback = std::move(next)});
}

}  // namespace pb
