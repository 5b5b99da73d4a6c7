#include "game/Stats.h"

#include "App.h"
#include "tessomar/Events.h"

namespace pb {

std::shared_ptr<Stats> Stats::create() {
    auto self = std::make_shared<Stats>();
    auto& platform = tessomar::ctx().platform;
    if (platform.dataDirError().empty()) self->client_.init(platform.dataDir());
    Stats* raw = self.get();
    self->logEvents_ =
        tessomar::ctx().bus.on<tessomar::LogEvent>([raw](const tessomar::LogEvent& e) {
            // Read at the moment of use: the developer menu can flip it at any time.
            if (hasApp() && app().config.debug.activated) return;
            raw->client_.logEvent(e.id, e.parameters);
        });
    return self;
}

void Stats::onDestroy() {
    logEvents_.reset();
    Object::onDestroy();
}

}  // namespace pb
