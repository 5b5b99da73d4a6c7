#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "platform/Input.h"
#include "scenes/Scene.h"
#include "tessomar/EventBus.h"

namespace tessomar {
class Sprite;
}

namespace pb {

class Button;
class MessageWindow;
class ResumeSavedGameWindow;
class SmallButton;
class UnlockTutorial;
class WoodText;

// The arcade menu: one row per difficulty (its button with the best medal,
// the laurels and the best score), nightmare locked until a hard run has been
// completed, the leaderboards, the badges and the way back. A saved run opens
// the resume window over it at once.
class Arcade : public Scene {
public:
    static constexpr std::array kDifficulties = {Difficulty::Easy, Difficulty::Hard,
                                                 Difficulty::Nightmare};

    static std::shared_ptr<Scene> create(const ArcadeOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    // Whether the row of a difficulty is locked for these records.
    static bool rowLocked(Difficulty difficulty, const nlohmann::json& badges, bool unlockModes);
    // The "arcadeStarted" parameters of a difficulty.
    static nlohmann::json startParameters(Difficulty difficulty, long bestScore,
                                          const nlohmann::json& badges);

    std::uint64_t groupId() const { return groupId_; }
    Button* row(Difficulty difficulty) const;
    WoodText* score(Difficulty difficulty) const;
    tessomar::Sprite* laurels(Difficulty difficulty) const;
    SmallButton* leaderboardsButton() const { return leaderboards_.get(); }
    SmallButton* badgesButton() const { return badges_.get(); }
    SmallButton* backButton() const { return back_.get(); }
    ResumeSavedGameWindow* resumeWindow() const { return window_.get(); }
    UnlockTutorial* unlockWindow() const { return tutorial_.get(); }
    MessageWindow* messageWindow() const { return message_.get(); }

protected:
    // Unbinds first, as the scene switcher does: nothing may reach the menu as it goes.
    void onDestroy() override;

private:
    void build();
    void createRow(Difficulty difficulty, int index);
    void tapRow(Difficulty difficulty, bool locked);
    void closeTutorial();
    bool key(platform::KeyEvent& key);
    void highscoresSynchronized();

    std::uint64_t groupId_ = 0;
    bool phone_ = false;
    bool muteNarrator_ = false;
    // Copies of the save's records as the scene opened.
    nlohmann::json highscores_, progress_, badgesRecord_;
    std::map<Difficulty, std::shared_ptr<Button>> rows_;
    std::map<Difficulty, std::shared_ptr<tessomar::Sprite>> laurels_;
    std::map<Difficulty, std::shared_ptr<WoodText>> scores_;
    std::shared_ptr<SmallButton> leaderboards_, badges_, back_;
    std::shared_ptr<tessomar::Sprite> background_, logo_;
    std::shared_ptr<WoodText> title_;
    std::shared_ptr<ResumeSavedGameWindow> window_;
    tessomar::Slot<UnlockTutorial> tutorial_;
    tessomar::Slot<MessageWindow> message_;
    platform::InputHandle key_;
    tessomar::Subscription synchronized_;
};

}  // namespace pb
