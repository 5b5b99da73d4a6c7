/*
 * Loads the gameplay table and answers lookups by name on it. loadGame reads the table into a
 * GameConfig and then adds the values that come from the running game. Afterwards kind finds an
 * animal group through the same field list that drove the reading, and cooldownTime builds on
 * kind, falling back to the animals' default.
 */
#include "config/Game.h"

#include <tuple>
#include <type_traits>

namespace pb {

// Both a kind that is not listed and a difficulty without a value give nullopt; a listed 0 comes
// back as 0.
std::optional<int> AnimalsTuning::limit(std::string_view kind, Difficulty difficulty) const {
    const auto it = limits.find(std::string(kind));
    if (it == limits.end()) return std::nullopt;
    const int* v = it->second.find(difficulty);
    return v ? std::optional<int>(*v) : std::nullopt;
}

const AnimalKind* GameConfig::kind(std::string_view name) const {
    // The kinds are the table's keys whose groups are animal kinds.
    const AnimalKind* found = nullptr;
    std::apply(
        [&](const auto&... f) {
            // The fold visits every field even after a match, so the check on found keeps the
            // first one.
            auto match = [&](const auto& fd) {
                using Group = std::remove_cvref_t<decltype(this->*fd.member)>;
                // Must be decided at compile time: the address of a field such as tap or medals
                // does not convert to an AnimalKind pointer.
                if constexpr (std::is_base_of_v<AnimalKind, Group>)
                    if (!found && fd.key == name) found = &(this->*fd.member);
            };
            (match(f), ...);
        },
        fields());
    return found;
}

// Tests whether a value is present, not its size, so a kind's own cooldown of 0 wins over the
// default.
double GameConfig::cooldownTime(std::string_view name) const {
    const AnimalKind* k = kind(name);
    return k && k->cooldownTime ? *k->cooldownTime : animals.defaultCooldownTime;
}

GameConfig loadGame(const nlohmann::json& table, const std::string& file,
                    const GameEnvironment& environment) {
    // Made before the read because the reader takes a pointer to it; the local outlives that call.
    const DensityFactors density = DensityFactors::fromCdpi(environment.cdpi);
    GameConfig game = readTable<GameConfig>(table, DataSource{file, &density});
    // These four members are not in the field list, so the read leaves them at their initialisers.
    game.density = density;
    game.isAndroid = environment.isAndroid;
    game.version = environment.version;
    game.sessionId = environment.sessionId;
    return game;
}

}  // namespace pb
