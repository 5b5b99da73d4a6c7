#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/Analytics.h"
#include "tessomar/EventBus.h"
#include "tessomar/Events.h"
#include "tessomar/Object.h"

namespace pb {

// The analytics sink: forwards every "logEvent" to the analytics client,
// except while the developer mode is on. The desktop client writes the
// events to a local file and needs no key. An event id outside the game's
// table, or one that lacks a parameter of its row, is still forwarded and
// noted once in the log, so a misspelt sender shows up.
class Stats : public tessomar::Object {
public:
    static std::shared_ptr<Stats> create();
    void logEvent(const tessomar::LogEvent& event);
    const platform::Analytics& client() const { return client_; }

    // The parameters the table gives an event id; nullptr for an id outside it.
    static const std::set<std::string>* parametersOf(const std::string& id);

private:
    void check(const tessomar::LogEvent& event);

    platform::Analytics client_;
    std::set<std::string> noted_;
};

}  // namespace pb
