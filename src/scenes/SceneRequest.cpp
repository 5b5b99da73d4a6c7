/*
 * Translates between scene ids, their names and their option types. Names are looked up both ways
 * in one table, while ids find their options through the `scene` constant of each variant
 * alternative, so a new scene needs an entry in both.
 */
#include "scenes/SceneRequest.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace pb {

namespace {

constexpr std::array<std::pair<SceneId, std::string_view>, 14> kNames = {{
    {SceneId::Loading, "Loading"},
    {SceneId::Title, "Title"},
    {SceneId::Language, "Language"},
    {SceneId::Avatar, "Avatar"},
    {SceneId::Options, "Options"},
    {SceneId::Badges, "Badges"},
    {SceneId::Arcade, "Arcade"},
    {SceneId::Speedrun, "Speedrun"},
    {SceneId::Challenges, "Challenges"},
    {SceneId::Credits, "Credits"},
    {SceneId::TextCredits, "TextCredits"},
    {SceneId::DebugMenu, "DebugMenu"},
    {SceneId::Sandbox, "Sandbox"},
    {SceneId::Game, "Game"},
}};

// The recursion over the variant's indexes is unrolled at compile time, the id is compared at run
// time. For Language, indexes 0 and 1 fail and index 2 returns LanguageOptions with target Title;
// running past the last index throws.
template <std::size_t I = 0>
SceneOptions defaultOptions(SceneId id) {
    if constexpr (I == std::variant_size_v<SceneOptions>) {
        throw std::logic_error("no options for scene " + std::string(sceneName(id)));
    } else {
        using Alternative = std::variant_alternative_t<I, SceneOptions>;
        if (Alternative::scene == id) return Alternative{};
        return defaultOptions<I + 1>(id);
    }
}

}  // namespace

std::string_view sceneName(SceneId id) {
    for (const auto& [scene, name] : kNames)
        if (scene == id) return name;
    return "?";
}

std::optional<SceneId> sceneByName(std::string_view name) {
    for (const auto& [scene, sceneName] : kNames)
        if (sceneName == name) return scene;
    return std::nullopt;
}

SceneId SceneRequest::scene() const {
    return std::visit([](const auto& o) { return std::decay_t<decltype(o)>::scene; }, options);
}

SceneRequest SceneRequest::of(SceneId id, Fades fades) {
    return {defaultOptions(id), fades};
}

}  // namespace pb
