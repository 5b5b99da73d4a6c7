#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenes/SceneRequest.h"
#include "tessomar/Object.h"

namespace pb {

class ModalWindow;
class SmallButton;

// The in-game pause menu: resume, or quit to the mode's menu screen after a
// confirmation page. The Game scene opens it when it pauses a running level
// and destroys it when the pause ends; the menu never closes itself: its
// resume asks the Game scene.
class PauseMenu : public tessomar::Object {
public:
    struct Options {
        GameModeId mode = GameModeId::Arcade;
    };
    static std::shared_ptr<PauseMenu> create(const Options& options);

    // Asks for the end of the pause ("requirePause" false).
    void unpause();
    GameModeId mode() const { return mode_; }
    ModalWindow& modal() { return *modal_; }
    SmallButton* mailButton() const { return mail_.get(); }
    bool onQuitPage() const { return quitPage_; }

    // The menu screen of a mode, where its quit leads.
    static SceneRequest menuOf(GameModeId mode);

private:
    struct PageButton {
        std::string textKey;
        std::string log;
        std::function<void(PauseMenu&)> action;
        bool backAction = false;
    };
    void showPage(const std::string& title, std::vector<PageButton> buttons);
    void mainPage();
    void quitPage();

    GameModeId mode_ = GameModeId::Arcade;
    std::shared_ptr<ModalWindow> modal_;
    std::shared_ptr<SmallButton> mail_;
    bool quitPage_ = false;
};

}  // namespace pb
