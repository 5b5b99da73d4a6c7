/*
 * Counts and sends for the statistics records: add raises one entry of the attribute table, and
 * report puts the table on the bus and then destroys the record.
 */
#include "game/stats/StatsSaver.h"

#include "config/SavedNumber.h"
#include "game/GameEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"

namespace pb {

const std::vector<std::string>& StatsSaver::mistakeTypes() {
    static const std::vector<std::string> types = {
        "missedtap", "missedpush", "missedswipe", "hidden", "porcupine", "wolf", "machine"};
    return types;
}

void StatsSaver::add(const std::string& key) {
    // Indexing an unknown key inserts a null, which is no float and so takes the whole-number
    // branch.
    auto& value = attributes[key];
    // A counter may come back from a saved run: one out of range starts again.
    if (value.is_number_float())
        value = savedNumber(value, -kMaxSavedWhole, kMaxSavedWhole).value_or(0) + 1;
    else
        value = saturatingAdd(savedWhole(value).value_or(0), 1);
}

void StatsSaver::report(const std::string& id) {
    tessomar::ctx().bus.send(tessomar::LogEvent{id, attributes});
    destroy();
}

double StatsSaver::screenSize() {
    return tessomar::Utils::cut(tessomar::ctx().utils.getScreenSize(), 2);
}

}  // namespace pb
