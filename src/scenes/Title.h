#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Names.h"
#include "scenes/Scene.h"
#include "scenes/SecretCode.h"
#include "scenes/TitleProgress.h"
#include "tessomar/Actions.h"
#include "tessomar/EventBus.h"
#include "tessomar/Events.h"
#include "tessomar/TimelinePlayer.h"

namespace tessomar {
class Sprite;
}

namespace pb {

// The title menu's small buttons.
enum class TitleSmallButton { Leaderboards, Badges, Rate, Options, Close, Back, Debug };
// The answers to the rating prompt, as the log and the analytics spell them.
enum class RateAnswer { Yes, No, Later };

}  // namespace pb

template <>
struct platform::EnumNames<pb::TitleSmallButton> {
    static constexpr std::string_view what = "title button";
    static constexpr std::array<std::string_view, 7> names = {
        "leaderboards", "badges", "rate", "options", "close", "back", "debug"};
};
template <>
struct platform::EnumNames<pb::RateAnswer> {
    static constexpr std::string_view what = "rating answer";
    static constexpr std::array<std::string_view, 3> names = {"Yes", "No", "Later"};
};

namespace pb {

class Button;
class ConfirmWindow;
class Dovu;
class Environment;
class MessageWindow;
class ModalWindow;
class SmallButton;
class Spawner;
class Sun;
class UnlockTutorial;
class WoodText;

// The game's main menu over the animated title stage: the intro ends in a
// touch-to-start sign, the first touch opens the menu (Play, leaderboards,
// badges, rate, options), Play leads to the modes (Arcade, Challenges,
// Speedrun). It keeps the modes locked until the arcade runs that open them
// are completed, announces unlocked challenges, asks for a rating, confirms
// before quitting, and reveals the developer button after a hidden touch code
// on the logo. Its background animals cannot be hit. The scene's parts live
// in files of their own: the logo and the scenery (TitleIntro.cpp), the menu
// (TitleMenu.cpp), the prompts and the quit confirmation (TitlePrompts.cpp)
// and the developer jumps (TitleJumps.h).
class Title : public Scene, public tessomar::Actionable {
public:
    static std::shared_ptr<Scene> create(const TitleOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    // Opens the menu (the first touch after the sign, or create at once).
    void touchScreenTouched();
    void addDebugButtons();
    void onQuitTap();

    // Timeline actions.
    void sunAppear(const tessomar::TimelineCall& call);
    void topCloudAppear(const tessomar::TimelineCall& call);
    void bottomCloudAppear(const tessomar::TimelineCall& call);
    void logoAppearSound(const tessomar::TimelineCall& call);
    void logoAppear(const tessomar::TimelineCall& call);
    void logoBounce(const tessomar::TimelineCall& call);
    void touchScreenAppear(const tessomar::TimelineCall& call);
    void showAnimals(const tessomar::TimelineCall& call);
    void topCloudDown(const tessomar::TimelineCall& call);
    void topCloudUp(const tessomar::TimelineCall& call);
    void bottomCloudUp(const tessomar::TimelineCall& call);
    void bottomCloudDown(const tessomar::TimelineCall& call);
    void addAnimal(const tessomar::TimelineCall& call);
    void moveLogoAside(const tessomar::TimelineCall& call);
    void showPhoneMenu(const tessomar::TimelineCall& call);

    // What the scene shows, for tests and the scripted player.
    const TitleProgress& progress() const { return progress_; }
    bool touchEnabled() const { return touchEnabled_; }
    bool menuDisplayed() const { return menuDisplayed_; }
    bool firstButtonsShown() const;
    bool secondButtonsShown() const;
    Button* playButton() const { return play_.get(); }
    Button* arcadeButton() const { return arcade_.get(); }
    Button* speedrunButton() const { return speedrun_.get(); }
    Button* challengesButton() const { return challenges_.get(); }
    SmallButton* smallButton(TitleSmallButton which) const;
    ModalWindow* challengesPrompt() const { return challengesPrompt_.get(); }
    ModalWindow* ratePrompt() const { return ratePrompt_.get(); }
    UnlockTutorial* unlockWindow() const { return unlockWindow_.get(); }
    MessageWindow* messageWindow() const { return messageWindow_.get(); }
    // The quit confirmation this title opened, while it is open: at most one.
    std::shared_ptr<ConfirmWindow> quitWindow() const;
    tessomar::Sprite* logo() const { return logo_.get(); }
    tessomar::Sprite* dog() const { return dog_.get(); }
    tessomar::Sprite* slug() const { return slug_.get(); }
    Spawner* spawner() const { return spawner_.get(); }
    const SecretCode& secretCode() const { return code_; }
    // The logo's rectangle: top centre, width, height.
    tessomar::vec2 logoTopCentre() const;
    double logoWidth() const;
    double logoHeight() const;

protected:
    const tessomar::ActionTable& actions() const override;
    // Unbinds first, as the scene switcher does: nothing may reach the menu as it goes.
    void onDestroy() override;

private:
    void build(const TitleOptions& options);
    void createScenery();
    void createIntro();
    void createMenu();
    void createButtons();
    void createModeButtons();
    void keepSmallButton(TitleSmallButton which, std::shared_ptr<SmallButton> button);
    void openPrompts();
    void openChallengesPrompt();
    void openRatePrompt();
    void answerRate(RateAnswer answer);
    void showFirstButtons();
    void showSecondButtons();
    void openUnlockWindow(const std::string& requirement, const std::string& locked);
    void leaderboards();
    void signedIn(bool logged, const std::string& error);
    void enterFrame(const tessomar::EnterFrame& frame);
    bool touch(const platform::DisplayEvent& event);
    void countCode(const tessomar::vec2& point);
    bool key(platform::KeyEvent& key);
    bool promptOpen() const;

    bool playIntro_ = false;
    bool touchEnabled_ = false;
    bool menuDisplayed_ = false;
    bool checkSkips_ = true;
    bool unbound_ = false;
    TitleProgress progress_;
    SecretCode code_;
    bool phone_ = false;

    std::shared_ptr<Environment> stage_;
    std::shared_ptr<Spawner> spawner_;
    std::shared_ptr<Dovu> dovu_;
    std::shared_ptr<tessomar::Sprite> logo_;
    std::shared_ptr<Sun> sun_;
    std::shared_ptr<tessomar::Sprite> topCloud_, bottomCloud_;
    std::shared_ptr<tessomar::Sprite> maxPlace_, maxShadow_, dog_;
    std::shared_ptr<tessomar::Sprite> slimmyPlace_, slimmyShadow_, slug_;
    std::shared_ptr<tessomar::Sprite> sign_;
    std::shared_ptr<WoodText> signText_;
    std::shared_ptr<tessomar::Sprite> phonePanel_;
    std::shared_ptr<platform::Group> buttonsGroup_, firstButtonsGroup_, secondButtonsGroup_;

    std::shared_ptr<tessomar::TimelinePlayer> intro_, topCloudLoop_, bottomCloudLoop_, animalLoop_,
        phoneTimeline_;

    std::shared_ptr<Button> play_, arcade_, speedrun_, challenges_;
    std::array<std::shared_ptr<SmallButton>, platform::EnumNames<TitleSmallButton>::names.size()>
        smallButtons_;

    tessomar::Slot<ModalWindow> challengesPrompt_, ratePrompt_;
    tessomar::Slot<UnlockTutorial> unlockWindow_;
    std::shared_ptr<ConfirmWindow> quitWindow_;
    tessomar::Slot<MessageWindow> messageWindow_;

    platform::InputHandle touch_, key_;
    tessomar::Subscription frame_;
};

}  // namespace pb
