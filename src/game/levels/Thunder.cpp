/*
 * Lays a black cover over the swarm and clears it at each strike, after which the dark returns
 * gradually. The strike cycle and the fade run on their own timers before the swarm's update, and
 * neither affects how animals come.
 */
#include "game/levels/Thunder.h"

#include <algorithm>
#include <iterator>

#include "game/Environment.h"
#include "game/items/AmbientItems.h"
#include "tessomar/Context.h"
#include "tessomar/Rectangle.h"

namespace pb {

std::shared_ptr<Thunder> Thunder::create(const ChallengeOptions& options) {
    auto self = make<Thunder>();
    self->own(self->night, screenCover(tessomar::Colour{0, 0, 0, 255}));
    self->superSwarm(options);
    // The cycle strikes them; their own timers would strike out of turn.
    if (self->environment)
        for (const char* id : {"lightning_left", "lightning_center", "lightning_right"})
            if (auto lightning = self->environment->find<Lightning>(id)) {
                lightning->autoStrike = false;
                lightning->stopLightning();
                self->lightnings_.push_back(std::move(lightning));
            }
    return self;
}

void Thunder::beforeStart() {
    interval = 0;
    strikeTimer = kIntervals[0];
    Swarm::beforeStart();
}

void Thunder::updateChallenge(const Frame& frame) {
    strikeTimer -= frame.dt;
    if (strikeTimer <= 0) {
        interval = (interval + 1) % static_cast<int>(std::size(kIntervals));
        // The waits repeat after 15 entries, 13 s in all. Setting rather than adding starts each
        // wait from the frame of its strike.
        strikeTimer = kIntervals[interval];
        if (!lightnings_.empty()) {
            const auto pick =
                tessomar::ctx().platform.randomInt(0, static_cast<long>(lightnings_.size()) - 1);
            if (auto& lightning = lightnings_[static_cast<std::size_t>(pick)];
                lightning && lightning->alive())
                lightning->strike();
        }
        // The flash comes even when no lightning could be struck.
        night->setOpacity(0);
        nightTimer = kNightTime;
    }
    if (nightTimer > 0) {
        nightTimer -= frame.dt;
        // With 0.2 s left the cover is at 0.6; the clamp makes the last step end at exactly 1.
        night->setOpacity(1 - std::max(0.0, nightTimer) / kNightTime);
    }
    Swarm::updateChallenge(frame);
}

}  // namespace pb
