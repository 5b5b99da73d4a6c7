#include "game/stats/StatsSaver.h"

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
    auto& value = attributes[key];
    if (value.is_number_float())
        value = value.get<double>() + 1;
    else
        value = (value.is_number() ? value.get<long long>() : 0) + 1;
}

void StatsSaver::report(const std::string& id) {
    tessomar::ctx().bus.send(tessomar::LogEvent{id, attributes});
    destroy();
}

double StatsSaver::screenSize() {
    return tessomar::Utils::cut(tessomar::ctx().utils.getScreenSize(), 2);
}

}  // namespace pb
