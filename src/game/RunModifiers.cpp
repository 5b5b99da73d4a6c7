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

std::optional<RunModifiers> RunModifiers::merge(const std::optional<RunModifiers>& own,
                                                const std::optional<RunModifiers>& given) {
    if (!own) return given;
    if (!given) return own;
    RunModifiers merged = *given;
    for (const auto& [name, record] : own->kinds) merged.kinds.try_emplace(name, record);
    if (!merged.flowerRatio) merged.flowerRatio = own->flowerRatio;
    if (!merged.glitch) merged.glitch = own->glitch;
    return merged;
}

}  // namespace pb
