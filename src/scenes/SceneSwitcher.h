#pragma once

#include <memory>
#include <optional>
#include <string>

#include "scenes/Scene.h"

namespace pb {

class Fader;

// The only way from one scene to the next: fade out, destroy the old scene,
// clean up after it, create the new one, fade in.
class SceneSwitcher {
  public:
    SceneSwitcher();
    ~SceneSwitcher();

    // The game's entry points (they act on the running game's switcher).
    static void gotoScene(const std::string& name, const SceneOptions& options = {});
    static void destroyScene();
    static std::optional<std::string> getSceneName();

    void requestScene(const std::string& name, const SceneOptions& options);
    void destroyCurrent();
    const std::optional<std::string>& sceneName() const { return sceneName_; }
    Scene* current() const { return current_.get(); }
    bool busy() const { return busy_; }
    Fader* fader() const { return fader_.get(); }

  private:
    void show(const std::string& name, const SceneOptions& options);

    std::shared_ptr<Scene> current_;
    std::optional<std::string> sceneName_;
    std::shared_ptr<Fader> fader_;
    bool busy_ = false;
};

}  // namespace pb
