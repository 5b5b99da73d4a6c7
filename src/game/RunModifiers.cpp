/*
 * Reads typed fields from a kind's JSON defaults and merges two modifier tables.
 */
#include "game/RunModifiers.h"

namespace pb {

double KindModifier::number(const std::string& field, double fallback) const {
    const auto it = defaults.find(field);
    return it != defaults.end() && it->is_number() ? it->get<double>() : fallback;
}

bool KindModifier::flag(const std::string& field, bool fallback) const {
    const auto it = defaults.find(field);
    return it != defaults.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

RunModifiers RunModifiers::mergedWith(const RunModifiers& over) const {
    RunModifiers out = over;
    // Records are not mixed: if both tables hold a kind and `over` sets only its hp, this table's
    // speed for it is lost.
    for (const auto& [name, record] : kinds) out.kinds.try_emplace(name, record);
    if (!out.flowerRatio) out.flowerRatio = flowerRatio;
    if (!out.glitch) out.glitch = glitch;
    return out;
}

}  // namespace pb
