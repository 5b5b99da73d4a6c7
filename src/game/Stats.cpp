#include "game/Stats.h"

#include "App.h"
#include "tessomar/Events.h"

namespace pb {

std::shared_ptr<Stats> Stats::create() {
    auto self = make<Stats>();
    auto& platform = tessomar::ctx().platform;
    if (platform.dataDirError().empty()) self->client_.init(platform.dataDir());
    self->logEvents_ = tessomar::ctx().bus.on<tessomar::LogEvent>(
        self->callback<Stats>([](Stats& stats, const tessomar::LogEvent& e) {
            // Read at the moment of use: the developer menu can flip it at any time.
            if (hasApp() && app().config.debug.activated) return;
            stats.client_.logEvent(e.id, e.parameters);
        }));
    return self;
}

void Stats::onDestroy() {
    logEvents_.reset();
    Object::onDestroy();
}

}  // namespace pb
