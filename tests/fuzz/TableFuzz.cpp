#include "fuzz/TableFuzz.h"

#include <stdexcept>
#include <string>

#include "config/Badges.h"
#include "config/DataFile.h"
#include "config/Debug.h"
#include "config/DefaultSaveFile.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/SaveBox.h"
#include "platform/KeyValueStore.h"
#include "tessomar/Lang.h"

namespace pbfuzz {

namespace {

// Whatever the box held, after start-up every defaulted key has its shape.
void feedSaveBox(const nlohmann::json& stored) {
    platform::KeyValueBox box({}, "data");  // in memory
    if (stored.is_object())
        for (const auto& item : stored.items()) box.store(item.key(), item.value());
    pb::updateSaveBox(box, {.isAndroid = stored.contains("android"), .log = {}});
    for (const auto& d : pb::defaultSaveFile()) {
        const auto record = box.retrieve(d.key);
        if (!record) throw std::logic_error("the default of " + d.key + " is missing");
        if (pb::repairSaveValue(d.key, *record, {}))
            throw std::logic_error(d.key + " still had the wrong shape after start-up");
    }
}

// A language text is a format from data: whatever it asks for, with too few,
// enough or too many values, it comes back as text.
void feedTextFormatter(std::string_view text) {
    const std::vector<std::vector<tessomar::TextArg>> argumentSets = {
        {}, {std::string("fox")}, {3.0}, {std::string("%s%n"), -1e300, std::string(64, 'x')}};
    for (const auto& args : argumentSets) tessomar::Lang::format(text, args);
    tessomar::Lang::placeholders(text);
}

}  // namespace

void feedDataLoaders(std::string_view input) {
    const auto lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos) return;
    const std::string_view loader = input.substr(0, lineEnd);
    const std::string_view text = input.substr(lineEnd + 1);
    if (loader == "text") {
        feedTextFormatter(text);
        return;
    }
    const std::string file = "fuzz/" + std::string(loader) + ".json";
    try {
        const nlohmann::json table = pb::parseTable(text, file);
        if (loader == "debug") {
            pb::loadDebug(table, file, true);
        } else if (loader == "switches") {
            pb::DebugConfig debug;
            pb::applySwitches(pb::Node(&table, pb::DataSource{file}, ""), debug);
        } else if (loader == "game") {
            for (const double cdpi : {0.0, 168.0})
                pb::loadGame(table, file, {.cdpi = cdpi, .version = "fuzz", .sessionId = 1});
        } else if (loader == "hud") {
            pb::loadHud(table, file, {.screenDiagonal = 5});
        } else if (loader == "badges") {
            pb::loadBadges(table, file);
        } else if (loader == "save") {
            feedSaveBox(table);
        }
    } catch (const pb::DataError&) {
        // The expected end of bad data: start-up reports it and stops.
    }
}

}  // namespace pbfuzz
