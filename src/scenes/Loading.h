#pragma once

#include <memory>
#include <string>

#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace pb {

class LogoAnimation;

// The first scene: sets up the sprite and sound catalogues, shows the studio
// logo, signs in to the game services, preloads the common assets one phase
// per frame, starts the app-wide services and opens the first menu scene.
// It leaves the letterbox border strips and the vignette behind it.
class Loading : public Scene {
public:
    static std::shared_ptr<Scene> create(const LoadingOptions& options);

    // Loading waits no longer than this for the sign-in, whether or not the
    // game-services client ever answers.
    static constexpr double kSignInLimitMs = 5000;
    // The phase of a loading that failed: nothing more is tried.
    static constexpr int kFailed = 6;

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;
    bool hasFadedIn() const override { return true; }
    void fadedIn() override;

    int phase() const { return phase_; }
    bool preloading() const { return preloading_; }
    bool signInEnded() const { return signInEnded_; }
    LogoAnimation* logo() const { return logo_.get(); }

protected:
    // The app-wide borders and vignette stand, then the logo's sheet goes (the logo, owned
    // first, is gone by then).
    void onDestroy() override;

private:
    void onFrame();
    bool onKey(platform::KeyEvent& key);
    void startSignIn();
    void init();
    void gotoNextScene();
    void cannotStart(const std::string& reason);

    bool preloading_ = false;
    bool signInEnded_ = false;
    int phase_ = 1;
    double createdMs_ = 0;
    std::shared_ptr<LogoAnimation> logo_;
    tessomar::Subscription frame_;
    platform::InputHandle key_;
};

// Sets up the sound catalogue from the asset paths and the sound table.
void setupSounds();
// Sets up the sprite catalogue from the asset paths and the animation catalogue.
void setupSprites();

}  // namespace pb
