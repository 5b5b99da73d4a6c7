#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "game/GameModeId.h"

namespace pb {

// Every scene of the game. The name is what the console shows and what the
// scene registry is keyed by.
enum class SceneId {
    Loading,
    Title,
    Language,
    Avatar,
    Options,
    Badges,
    Arcade,
    Speedrun,
    Challenges,
    Credits,
    TextCredits,
    DebugMenu,
    Sandbox,
    Game,
};

std::string_view sceneName(SceneId id);
// The scene of that name; nothing for a name that is no scene.
std::optional<SceneId> sceneByName(std::string_view name);

// Each scene's options: what its callers may pass and nothing else, so a
// misspelt option does not compile. `scene` ties the options to their scene.
// A scene that takes no options:
template <SceneId Id>
struct NoOptions {
    static constexpr SceneId scene = Id;
};
// A menu scene that goes on to `target` when it is left:
template <SceneId Id>
struct TargetOptions {
    static constexpr SceneId scene = Id;
    SceneId target = SceneId::Title;
};

using LoadingOptions = NoOptions<SceneId::Loading>;
struct TitleOptions {
    static constexpr SceneId scene = SceneId::Title;
    bool playIntro = false;
    bool showSecondButtons = false;
};
using LanguageOptions = TargetOptions<SceneId::Language>;
using AvatarOptions = TargetOptions<SceneId::Avatar>;
using OptionsSceneOptions = TargetOptions<SceneId::Options>;
using BadgesOptions = TargetOptions<SceneId::Badges>;
using ArcadeOptions = NoOptions<SceneId::Arcade>;
using SpeedrunOptions = NoOptions<SceneId::Speedrun>;
using ChallengesOptions = NoOptions<SceneId::Challenges>;
struct CreditsOptions {
    static constexpr SceneId scene = SceneId::Credits;
    long score = 0;
    int level = 0;
    std::optional<Difficulty> difficulty;  // none: no run ends here
    int continues = 0;
    bool glitch = false;
    bool noAnimals = false;
    int firstLevel = 1;
    nlohmann::json stats = nlohmann::json::object();  // the run statistics' attributes
    std::map<int, long> scores;                       // level id -> the level's total
};
using TextCreditsOptions = NoOptions<SceneId::TextCredits>;
using DebugMenuOptions = NoOptions<SceneId::DebugMenu>;
using SandboxOptions = NoOptions<SceneId::Sandbox>;

struct GameOptions {
    static constexpr SceneId scene = SceneId::Game;
    GameModeId mode = GameModeId::Arcade;
    Difficulty difficulty = Difficulty::Hard;
    // The first level; unset: the developer switch `firstLevel`.
    std::optional<int> level;
    bool restoreSave = false;
    std::string id;  // the challenge
};

using SceneOptions =
    std::variant<LoadingOptions, TitleOptions, LanguageOptions, AvatarOptions, OptionsSceneOptions,
                 BadgesOptions, ArcadeOptions, SpeedrunOptions, ChallengesOptions, CreditsOptions,
                 TextCreditsOptions, DebugMenuOptions, SandboxOptions, GameOptions>;

// The switcher's own part of a request: false makes that fade instant.
struct Fades {
    bool fadeOut = true;
    bool fadeIn = true;
};

// One request for a scene: the scene's options and the fades.
struct SceneRequest {
    SceneOptions options;
    Fades fades;

    SceneId scene() const;
    // A request with the scene's default options.
    static SceneRequest of(SceneId id, Fades fades = {});
};

}  // namespace pb
