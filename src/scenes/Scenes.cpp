#include "scenes/Scenes.h"

#include "game/modes/ArcadeMode.h"
#include "scenes/Arcade.h"
#include "scenes/Game.h"
#include "scenes/Loading.h"
#include "scenes/MenuPlaceholders.h"
#include "scenes/SceneSwitcher.h"
#include "scenes/Title.h"

namespace pb {

void registerScenes(SceneSwitcher& switcher) {
    switcher.registerScene<LoadingOptions>(&Loading::create);
    switcher.registerScene<TitleOptions>(&Title::create);
    switcher.registerScene<ArcadeOptions>(&Arcade::create);
    switcher.registerScene<LanguageOptions>(&createLanguagePlaceholder);
    switcher.registerScene<AvatarOptions>(&createAvatarPlaceholder);
    switcher.registerScene<OptionsSceneOptions>(&createOptionsPlaceholder);
    switcher.registerScene<BadgesOptions>(&createBadgesPlaceholder);
    switcher.registerScene<SpeedrunOptions>(&createSpeedrunPlaceholder);
    switcher.registerScene<ChallengesOptions>(&createChallengesPlaceholder);
    switcher.registerScene<CreditsOptions>(&createCreditsPlaceholder);
    switcher.registerScene<DebugMenuOptions>(&createDebugMenuPlaceholder);
    switcher.registerScene<SandboxOptions>(&createSandboxPlaceholder);
    // The modes the Game scene hosts.
    const GameModeFactories modes = {
        {GameModeId::Arcade, &ArcadeMode::create},
        // The developer's animal tests: the arcade run over the test list.
        {GameModeId::Test, &ArcadeMode::create},
    };
    switcher.registerScene<GameOptions>(
        [modes](const GameOptions& options) { return Game::create(options, modes); });
}

}  // namespace pb
