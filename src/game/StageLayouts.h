#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "game/StageLayout.h"

namespace pb {

// The stage layouts by id. Only the ids it knows are opened, so an id never
// picks a file of its own choosing; each layout is read once and then shared
// by every stage built from it.
class StageLayouts {
public:
    struct Options {
        std::filesystem::path folder;  // holds <id>.json
        std::set<std::string> ids;
    };

    // The game's layouts in runtimedata/environments: the play stages, the
    // title and the transition screens.
    static StageLayouts& game();
    static const std::set<std::string>& gameIds();

    explicit StageLayouts(Options options);

    bool knows(const std::string& id) const { return options_.ids.count(id) > 0; }
    // The layout of a known id. An unknown id, a missing file or a malformed
    // layout throws a DataError naming the file (or the id) and the entry.
    std::shared_ptr<const StageLayout> get(const std::string& id);

private:
    Options options_;
    std::map<std::string, std::shared_ptr<const StageLayout>> read_;
};

}  // namespace pb
