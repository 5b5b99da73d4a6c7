#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Input.h"
#include "scenes/Scene.h"

namespace pb {

class Fader;

// The only way from one scene to the next: fade out, destroy the old scene,
// clean up after it, create the new one, fade in. The game's one switcher
// lives in `app()`; it knows the scenes registered with it.
class SceneSwitcher {
public:
    SceneSwitcher();
    ~SceneSwitcher();
    SceneSwitcher(const SceneSwitcher&) = delete;
    SceneSwitcher& operator=(const SceneSwitcher&) = delete;

    // The game's entry points (they act on the running game's switcher):
    //   SceneSwitcher::gotoScene(TitleOptions{.playIntro = true}, {.fadeOut = false});
    template <class Options>
    static void gotoScene(const Options& options, Fades fades = {}) {
        gotoScene(SceneRequest{options, fades});
    }
    static void gotoScene(const SceneRequest& request);
    static void destroyScene();
    static std::optional<SceneId> getSceneName();

    // A scene that takes its own options:
    //   switcher.registerScene<TitleOptions>([](const TitleOptions& o) { ... });
    template <class Options, class Make>
    void registerScene(Make make) {
        registerFactory(Options::scene, [make](const SceneRequest& request) {
            return make(std::get<Options>(request.options));
        });
    }
    void registerFactory(SceneId id, SceneFactory factory);
    bool knows(SceneId id) const { return factories_.count(id) != 0; }

    void requestScene(const SceneRequest& request);
    void destroyCurrent();
    const std::optional<SceneId>& sceneName() const { return sceneName_; }
    Scene* current() const { return current_.get(); }
    bool busy() const { return busy_; }
    Fader* fader() const { return fader_.get(); }

private:
    void show(const SceneRequest& request);
    void endFadeOut(const SceneRequest& request);

    std::map<SceneId, SceneFactory> factories_;
    std::shared_ptr<Scene> current_;
    std::optional<SceneId> sceneName_;
    // The fade ends capture `this`: the switcher makes the fader, only it gives
    // the fader its fades, and ~SceneSwitcher destroys it, so no fade ends later.
    // (No Object, for the same reason as MusicPlayer: ids.)
    std::shared_ptr<Fader> fader_;
    bool busy_ = false;
    // While a scene that unbinds its events fades out, the back key goes no further.
    platform::InputHandle swallowKeys_;
    // Counts destroyScene calls, so a fade that ends after one acts on nothing.
    std::uint64_t generation_ = 0;
};

}  // namespace pb
