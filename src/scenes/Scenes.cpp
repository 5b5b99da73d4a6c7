#include "scenes/Scenes.h"

#include "game/modes/TestLevelMode.h"
#include "scenes/Game.h"
#include "scenes/Loading.h"
#include "scenes/MenuPlaceholders.h"
#include "scenes/SceneSwitcher.h"

namespace pb {

void registerScenes(SceneSwitcher& switcher) {
    switcher.registerScene<LoadingOptions>(&Loading::create);
    switcher.registerScene<TitleOptions>(&createTitlePlaceholder);
    switcher.registerScene<LanguageOptions>(&createLanguagePlaceholder);
    switcher.registerScene<AvatarOptions>(&createAvatarPlaceholder);
    switcher.registerScene<OptionsSceneOptions>(&createOptionsPlaceholder);
    // The modes the Game scene hosts.
    const GameModeFactories modes = {
        {GameModeId::Test, &TestLevelMode::create},
    };
    switcher.registerScene<GameOptions>(
        [modes](const GameOptions& options) { return Game::create(options, modes); });
}

}  // namespace pb
