#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"

namespace pb {

using SaveLog = std::function<void(const std::string& line)>;

// How start-up brings the box up to date.
struct SaveUpdate {
    bool isAndroid = false;  // Android devices carrying an older save reset it once
    bool resetSave = false;  // the developer switch: restore every default
    SaveLog log;
};

// Brings the save box up to date: writes every missing default, runs the two
// migrations of earlier releases, repairs values of the wrong shape and saves
// the box when anything was written.
void updateSaveBox(platform::KeyValueBox& box, const SaveUpdate& how);
struct Config;
// The same with the game's configuration, logging to the console.
void updateSaveBox(platform::KeyValueBox& box, const Config& config);

// Checks a value read back from the box against the shape of its key's
// default. What has the wrong shape is logged and replaced by its default;
// missing parts are filled in; parts the default doesn't know are kept.
// True when anything was changed.
bool repairSaveValue(const std::string& key, nlohmann::json& value, const SaveLog& log);

}  // namespace pb
