/*
 * Reads the badge table from JSON, checks it against badgeKeys() and answers lookups by key and
 * bonus sums over equipped badges.
 */
#include "config/Badges.h"

namespace pb {

std::optional<double> BadgeDefinition::targetNumber() const {
    // A text target gives nullopt, just like an absent one.
    if (target && std::holds_alternative<double>(*target)) return std::get<double>(*target);
    return std::nullopt;
}

void read(const Node& node, std::optional<std::variant<double, std::string>>& out) {
    // The JSON type decides: 10 is stored as a number, while "10" stays text and has no
    // targetNumber().
    if (node.json().is_string()) {
        out = node.json().get<std::string>();
        return;
    }
    double v = 0;
    read(node, v);
    out = v;
}

const BadgeDefinition* BadgesConfig::find(std::string_view key) const {
    for (const auto& b : list)
        if (b.key == key) return &b;
    return nullptr;
}

double BadgesConfig::bonus(const std::vector<std::string>& equipped) const {
    double total = 0;
    // Unknown keys add nothing; a key listed twice counts twice.
    for (const auto& key : equipped)
        if (const BadgeDefinition* b = find(key)) total += b->bonus;
    return total;
}

BadgesConfig loadBadges(const nlohmann::json& table, const std::string& file) {
    const DataSource source{file};
    const Node root(&table, source, "");
    Record top(root);
    BadgesConfig badges;
    const Node list = top.takeRequired("badges", "the list of the 50 badges");
    top.finish();
    read(list, badges.list);
    // The save data and the achievements follow this order, so the table must too.
    const auto& keys = badgeKeys();
    // Walks the expected keys, not the table, so a short table is caught: with 49 entries, i = 49
    // reports "credits" as missing. Swapping "flower" and "fox" fails at index 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Node entry = list.element(i);
        if (i >= badges.list.size())
            entry.failWith("missing (expected the badge \"" + keys[i] + "\")");
        if (badges.list[i].key != keys[i]) entry.child("key").fail("the badge \"" + keys[i] + "\"");
    }
    if (badges.list.size() > keys.size())
        list.element(keys.size()).failWith("one badge too many (there are 50)");
    return badges;
}

}  // namespace pb
