#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessomar/Object.h"

namespace pb {

// The base of the play statistics records: a flat table of named values
// (numbers or texts; flags as "true" and "false") that becomes the parameters
// of one analytics event. A record reports once and then ends itself.
class StatsSaver : public tessomar::Object {
public:
    // The mistake types every record counts from 0.
    static const std::vector<std::string>& mistakeTypes();

    nlohmann::json attributes = nlohmann::json::object();

    // The title scene calls it once; stored statistics are sent with their
    // own reports, so there is nothing left to send.
    static void sendStoredStats() {}

protected:
    // One more under the key; a key the record does not know yet (a mistake
    // type outside its counters) starts at 0 under its own name.
    void add(const std::string& key);
    // Sends "logEvent" {id, the attributes} and ends the record.
    void report(const std::string& id);
    // The screen's diagonal in inches, to 2 decimals.
    static double screenSize();
};

}  // namespace pb
