#pragma once

#include <cstdint>
#include <memory>

#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Button;
class MessageWindow;
class SmallButton;
class WoodText;

// The speedrun's menu: the mode in one sentence, the best time with its
// medal, Play, the leaderboards and the way back to the title. It writes
// nothing; a synchronisation of the high scores reloads it.
class Speedrun : public Scene {
public:
    static std::shared_ptr<Scene> create(const SpeedrunOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    std::uint64_t groupId() const { return groupId_; }
    Button& playButton() { return *play_; }
    WoodText& bestTime() { return *bestTime_; }
    WoodText& explanation() { return *text_; }
    SmallButton& leaderboardsButton() { return *leaderboards_; }
    SmallButton& backButton() { return *back_; }
    MessageWindow* messageWindow() const { return message_.get(); }

protected:
    // Unbinds first, as the scene switcher does: nothing may reach the menu as it goes.
    void onDestroy() override;

private:
    void build();
    void play();
    bool key(platform::KeyEvent& key);
    void highscoresSynchronized();

    std::uint64_t groupId_ = 0;
    std::shared_ptr<tessomar::Sprite> background_, logo_, laurels_;
    std::shared_ptr<WoodText> title_, text_, bestTime_;
    std::shared_ptr<Button> play_;
    std::shared_ptr<SmallButton> leaderboards_, back_;
    tessomar::Slot<MessageWindow> message_;
    platform::InputHandle key_;
    tessomar::Subscription synchronized_;
};

}  // namespace pb
