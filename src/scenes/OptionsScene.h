#pragma once

#include <memory>

#include "platform/Input.h"
#include "scenes/Scene.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Button;
class Slider;
class SmallButton;
class WoodText;

// The settings screen: master volume, vibrations, the chosen language and
// character (each opening its own screen), the text credits, the store rating
// and the version. Every change is stored at once.
class OptionsScene : public Scene {
public:
    static std::shared_ptr<Scene> create(const OptionsSceneOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    SmallButton& backButton() const { return *back_; }
    SmallButton& vibrationsButton() const { return *vibrations_; }
    SmallButton& rateButton() const { return *rate_; }
    Button& creditsButton() const { return *credits_; }
    Slider& volumeBar() const { return *volumeBar_; }
    tessomar::Sprite& flag() const { return *flag_; }
    tessomar::Sprite& character() const { return *character_; }

    void setVolume(double value);
    void toggleVibrations();

protected:
    // Unloads the scene's own sheet.
    void onDestroy() override;

private:
    void build(const OptionsSceneOptions& options);
    void buildSettings();
    bool key(platform::KeyEvent& key);
    void leave();

    SceneId target_ = SceneId::Title;
    bool phone_ = false;
    std::shared_ptr<SmallButton> back_, vibrations_, rate_;
    std::shared_ptr<Button> credits_;
    std::shared_ptr<Slider> volumeBar_;
    std::shared_ptr<tessomar::Sprite> background_, flag_, character_;
    platform::Token keyListener_;
};

}  // namespace pb
