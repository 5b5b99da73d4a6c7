#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "game/RunModifiers.h"

namespace pb {

struct BadgesConfig;

// Turns the badges the player equipped into the run's modifier table, once per
// arcade run. The badges are taken in the one fixed badge order, never in the
// order of the save record, so the same record always gives the same run.
class BadgeModifiers {
public:
    static constexpr std::size_t kMaxEquipped = 3;

    struct Input {
        // The "badges" record of the save box; anything but a record equips nothing.
        const nlohmann::json* badges = nullptr;
        std::optional<Difficulty> difficulty;
        bool hasMedal = false;                // the difficulty's medal is won (oob, warp)
        const BadgesConfig* table = nullptr;  // the game's badge table when absent
        bool quiet = false;                   // no console lines
    };

    // The table before any badge: every kind's record with its defaults.
    static RunModifiers defaults(std::optional<Difficulty> difficulty);
    static RunModifiers build(const Input& input);
    // The run's table from the save box: its "badges" record, and the medal
    // from the difficulty's "progress" entry (above 0).
    static RunModifiers fromSave(Difficulty difficulty);
    static bool hasMedal(const nlohmann::json* progress, Difficulty difficulty);
    // The first three equipped badges' keys, in the fixed order.
    static std::vector<std::string> equipped(const nlohmann::json& badges);
};

}  // namespace pb
