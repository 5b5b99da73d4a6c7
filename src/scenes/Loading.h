#pragma once

#include <memory>

#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace pb {

class LogoAnimation;

// The first scene: sets up the sprite and sound catalogues, shows the studio
// logo and preloads the common assets one phase per frame. The last phase
// ("init") waits for the game-services sign-in, which joins with the front end.
class Loading : public Scene {
public:
    static std::shared_ptr<Scene> create(const SceneOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;
    bool hasFadedIn() const override { return true; }
    void fadedIn() override;

    int phase() const { return phase_; }
    bool preloading() const { return preloading_; }
    LogoAnimation* logo() const { return logo_.get(); }

protected:
    void onDestroy() override;

private:
    void onFrame();
    bool onKey(platform::KeyEvent& key);

    bool preloading_ = false;
    bool signInEnded_ = false;
    int phase_ = 1;
    std::shared_ptr<LogoAnimation> logo_;
    tessomar::Subscription frame_;
    platform::InputHandle key_;
};

// Sets up the sound catalogue from the asset paths and the sound table.
void setupSounds();
// Sets up the sprite catalogue from the asset paths and the animation catalogue.
void setupSprites();

}  // namespace pb
