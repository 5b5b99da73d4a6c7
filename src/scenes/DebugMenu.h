#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/Debug.h"
#include "platform/Input.h"
#include "scenes/Scene.h"

namespace tessomar {
class MenuButton;
class MenuWindow;
class Rectangle;
}  // namespace tessomar

namespace pb {

// The developers' control panel: a stack of menu windows that flip the
// developer switches, pick the first arcade level, start the animal tests,
// jump to the endings and the sandbox, reset parts of the save and mail the
// console log. Entering it turns the developer mode on for the session.
class DebugMenu : public Scene {
public:
    static std::shared_ptr<Scene> create(const DebugMenuOptions& options);

    bool hasUnbindEvents() const override { return true; }
    void unbindEvents() override;

    // Closes the top window, or leaves for the title from the main menu.
    void back();
    // The button of the top window with that label; nullptr when it has none.
    tessomar::MenuButton* button(const std::string& label) const;
    tessomar::MenuWindow* topWindow() const;
    std::size_t windowCount() const;

    // What the save window's resets do: the shared records take their
    // defaults in place, so a holder of one (the badge unlocker) sees it.
    static void resetToDefault(const std::string& key);
    static void resetAll();

protected:
    // Closes the toolkit's windows it opened.
    void onDestroy() override;

private:
    struct Item {
        std::string label;
        std::function<void()> action;         // an action button
        bool DebugConfig::*toggle = nullptr;  // or a switch
        std::function<void(bool)> onToggle;   // after the switch flipped
    };
    void open(int columns, std::vector<Item> items, double width = 0, double height = 0);
    void openMain();
    void openSceneSelect();
    void openLevelSelect();
    void openTestAnimals();
    void openGame();
    void openGraphics();
    void openSound();
    void openSave();
    bool key(platform::KeyEvent& key);

    std::shared_ptr<tessomar::Rectangle> background_;
    platform::Token keyListener_;
    bool leaving_ = false;
};

}  // namespace pb
