/*
 * Fills the switcher's table of factories, so that a request can be turned into a scene. Each
 * option type carries its scene id, which is the key it is stored under; the create function
 * beside it receives those options when the scene is shown. This has to run before the first
 * request, since requesting an unregistered scene throws.
 */
#include "scenes/Scenes.h"

#include "game/modes/ArcadeMode.h"
#include "game/modes/ChallengeMode.h"
#include "game/modes/SpeedrunMode.h"
#include "scenes/Arcade.h"
#include "scenes/Avatar.h"
#include "scenes/Badges.h"
#include "scenes/ChallengesScene.h"
#include "scenes/Credits.h"
#include "scenes/DebugMenu.h"
#include "scenes/Game.h"
#include "scenes/Language.h"
#include "scenes/Loading.h"
#include "scenes/OptionsScene.h"
#include "scenes/Sandbox.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/Speedrun.h"
#include "scenes/TextCredits.h"
#include "scenes/Title.h"

namespace pb {

void registerScenes(SceneSwitcher& switcher) {
    switcher.registerScene<LoadingOptions>(&Loading::create);
    switcher.registerScene<TitleOptions>(&Title::create);
    switcher.registerScene<ArcadeOptions>(&Arcade::create);
    switcher.registerScene<LanguageOptions>(&Language::create);
    switcher.registerScene<AvatarOptions>(&Avatar::create);
    switcher.registerScene<OptionsSceneOptions>(&OptionsScene::create);
    switcher.registerScene<TextCreditsOptions>(&TextCredits::create);
    switcher.registerScene<BadgesOptions>(&Badges::create);
    switcher.registerScene<SpeedrunOptions>(&Speedrun::create);
    switcher.registerScene<ChallengesOptions>(&ChallengesScene::create);
    switcher.registerScene<CreditsOptions>(&Credits::create);
    switcher.registerScene<DebugMenuOptions>(&DebugMenu::create);
    switcher.registerScene<SandboxOptions>(&Sandbox::create);
    // The modes the Game scene hosts.
    const GameModeFactories modes = {
        {GameModeId::Arcade, &ArcadeMode::create},
        {GameModeId::Speedrun, &SpeedrunMode::create},
        {GameModeId::Challenges,
         [](const GameOptions& o) -> std::shared_ptr<GameMode> {
             // The lambda's stated return type converts the challenge's pointer to one to the
             // common GameMode base.
             return ChallengeMode::create(o);
         }},
        // The developer's animal tests: the arcade run over the test list.
        {GameModeId::Test, &ArcadeMode::create},
    };
    // The table is captured by copy because this factory runs long after the local one is gone.
    // The scene thus gets its modes handed in and picks among them by the options, with Test and
    // Arcade sharing one create function.
    switcher.registerScene<GameOptions>(
        [modes](const GameOptions& options) { return Game::create(options, modes); });
}

}  // namespace pb
