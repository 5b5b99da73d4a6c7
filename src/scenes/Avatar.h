#pragma once

#include <memory>

#include "platform/Input.h"
#include "scenes/Scene.h"

namespace pb {

class Button;
class Dovu;
class SmallButton;

// The choice of the player's character: Dovu or Zidid, each bobbing above
// its button.
class Avatar : public Scene {
public:
    static std::shared_ptr<Scene> create(const AvatarOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    Button& dovuButton() const { return *dovuButton_; }
    Button& zididButton() const { return *zididButton_; }
    SmallButton& backButton() const { return *back_; }
    Dovu& dovu() const { return *dovu_; }
    Dovu& zidid() const { return *zidid_; }

    // True for Dovu, false for Zidid.
    void chooseDovu(bool dovu);
    void goBack();

private:
    void build(const AvatarOptions& options);
    bool key(platform::KeyEvent& key);

    SceneId target_ = SceneId::Title;
    std::shared_ptr<Dovu> dovu_, zidid_;
    std::shared_ptr<Button> dovuButton_, zididButton_;
    std::shared_ptr<SmallButton> back_;
    platform::Token keyListener_;
};

}  // namespace pb
