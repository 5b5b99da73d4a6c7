/*
 * Builds the developer menu as a stack of toolkit windows whose buttons write into the shared
 * debug config, change the save or switch scenes. Creation sets the look, turns the debug mode on
 * and opens the main window; a submenu is a list of items handed to one common method that makes
 * the buttons and pushes a new window on top. The Back buttons and the back key end in the same
 * method, which pops one window or leaves for the title. The window manager holds the windows, so
 * the scene has to close them itself when it goes.
 */
#include "scenes/DebugMenu.h"

#include <algorithm>

#include "App.h"
#include "ShellEvents.h"
#include "config/DefaultSaveFile.h"
#include "config/Levels.h"
#include "config/SaveKeys.h"
#include "platform/KeyValueStore.h"
#include "scenes/SceneSwitcher.h"
#include "tessomar/Context.h"
#include "tessomar/Events.h"
#include "tessomar/Logger.h"
#include "tessomar/Rectangle.h"
#include "tessomar/dev/MenuButton.h"
#include "tessomar/dev/MenuWindow.h"
#include "tessomar/dev/WindowManager.h"

namespace pb {

namespace {

using tessomar::Colour;

// The widgets' look, set once, as the menu first opens.
void setLook() {
    static bool set = false;
    if (set) return;
    set = true;
    tessomar::MenuWindow::initializeDimensions({platform::kContentWidth, platform::kContentHeight});
    tessomar::MenuWindow::setDefaults({.xpadding = 5,
                                       .ypadding = 5,
                                       .strokeWidth = 2,
                                       .fontSize = 12,
                                       .cornerRadius = 5,
                                       .titleHeight = 8,
                                       .color = {240, 90, 230},
                                       .strokeColor = {200, 50, 180},
                                       .textColor = {40, 40, 40},
                                       .displayBackground = false});
    // Text keeps one colour in both states, so a selected button is told apart only by its darker
    // face and border.
    const Colour text{254, 228, 158};
    tessomar::MenuButton::setDefaults({.width = 125,
                                       .height = 24,
                                       .strokeWidth = 1,
                                       .cornerRadius = 3,
                                       .fontSize = 10,
                                       .color = {176, 103, 71},
                                       .strokeColor = {117, 70, 70},
                                       .textColor = text,
                                       .selectedColor = {90, 50, 35},
                                       .selectedStrokeColor = {105, 59, 43},
                                       .selectedTextColor = text});
}

// The level lists' buttons.
constexpr double kLevelWidth = 100, kLevelHeight = 20;

}  // namespace

std::shared_ptr<Scene> DebugMenu::create(const DebugMenuOptions&) {
    auto self = make<DebugMenu>();
    // The look has to be in place before openMain, since the first window and its buttons are made
    // from these defaults.
    setLook();
    auto& debug = app().config.debug;
    debug.showDebugMenu = true;
    debug.activated = true;
    // The black sheet overlaps the content by 32 units on every side: it starts at -32 and is 64
    // units larger each way, so the content's edges stay covered.
    self->background_ = self->own(
        tessomar::Rectangle::create({.width = platform::kContentWidth + 64,
                                     .height = platform::kContentHeight + 64,
                                     .display = {.group = &app().groups[Layer::Background],
                                                 .anchor = "tl",
                                                 .position = {-32, -32},
                                                 .color = Colour{0, 0, 0, 255}}}));
    auto& fw = tessomar::ctx();
    fw.utils.print("[Debug] Open menu");
    fw.bus.send(tessomar::LogEvent{.id = "debugScene"});
    self->openMain();
    self->keyListener_ = fw.platform.input().addKeyListener(self->callback(&DebugMenu::key));
    return self;
}

// Turns the items into buttons and pushes them as one window on top of the stack. An item with a
// toggle becomes a switch and its action is ignored; the others run their action when pressed. The
// windows below stay open, which is what lets back() return to them.
void DebugMenu::open(int columns, std::vector<Item> items, double width, double height) {
    std::vector<std::shared_ptr<tessomar::MenuButton>> buttons;
    auto& debug = app().config.debug;
    for (auto& item : items) {
        tessomar::MenuButton::Options o{.text = item.label};
        // A width or height of zero sets nothing here, so the toolkit's defaults from setLook
        // apply. The level lists pass 100 by 20 instead.
        if (width > 0) o.width = width;
        if (height > 0) o.height = height;
        if (item.toggle) {
            // The switch opens showing the current value of the config, so a submenu closed and
            // opened again still tells the truth.
            o.selected = debug.*item.toggle;
            // The button keeps a pointer to the member, not to the config, and looks the config up
            // again at each press. It flips the value first, then redraws itself from the new
            // value and hands that same value to the hook.
            o.actionPerformed = [member = item.toggle,
                                 after = item.onToggle](tessomar::MenuButton& b) {
                auto& d = app().config.debug;
                d.*member = !(d.*member);
                b.setSelected(d.*member);
                if (after) after(d.*member);
            };
        } else {
            o.actionPerformed = [action = item.action](tessomar::MenuButton&) {
                if (action) action();
            };
        }
        buttons.push_back(tessomar::MenuButton::create(o));
    }
    tessomar::WindowManager::addWindow(tessomar::MenuWindow::create(
        {.group = &app().groups[Layer::Menu], .buttons = std::move(buttons), .columns = columns}));
}

// This window is the bottom of the stack. Its Back button finds a window count of one and
// therefore leaves the scene, while the same button in a submenu only closes that submenu.
void DebugMenu::openMain() {
    open(2, {{.label = "Scene select", .action = callback(&DebugMenu::openSceneSelect)},
             {.label = "Level select", .action = callback(&DebugMenu::openLevelSelect)},
             {.label = "Test Animals", .action = callback(&DebugMenu::openTestAnimals)},
             {.label = "Game", .action = callback(&DebugMenu::openGame)},
             {.label = "Graphics", .action = callback(&DebugMenu::openGraphics)},
             {.label = "Sound", .action = callback(&DebugMenu::openSound)},
             {.label = "Save", .action = callback(&DebugMenu::openSave)},
             {.label = "Mail", .action = [] { tessomar::ctx().logger->sendEmail(); }},
             {.label = "Back", .action = callback(&DebugMenu::back)}});
}

void DebugMenu::openSceneSelect() {
    // Makes the action for one ending. The choice travels through the debug config, because the
    // title's options carry nothing of it: "Ending Hard (Partial)" sets the difficulty to "hard"
    // and both showCredits and skipCredits to true, then goes to the title. The captured text must
    // outlive the button, which the string literals below do.
    const auto ending = [](const char* difficulty, bool partial) {
        return [difficulty, partial] {
            auto& debug = app().config.debug;
            debug.defaultDifficulty = difficulty;
            debug.showCredits = true;
            debug.skipCredits = partial;
            SceneSwitcher::gotoScene(TitleOptions{});
        };
    };
    open(2, {{.label = "Ending Easy (Partial)", .action = ending("easy", true)},
             {.label = "Ending Easy (Full)", .action = ending("easy", false)},
             {.label = "Ending Hard (Partial)", .action = ending("hard", true)},
             {.label = "Ending Hard (Full)", .action = ending("hard", false)},
             {.label = "Ending Nightmare (Partial)", .action = ending("nightmare", true)},
             {.label = "Ending Nightmare (Full)", .action = ending("nightmare", false)},
             {.label = "Sandbox", .action = [] { SceneSwitcher::gotoScene(SandboxOptions{}); }},
             {.label = "Back", .action = callback(&DebugMenu::back)}});
}

void DebugMenu::openLevelSelect() {
    std::vector<Item> items;
    const auto& levels = app().config.modes.arcade.levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Level numbers start at 1 while the list starts at 0, so the first entry stores 1 in
        // firstLevel.
        const int number = static_cast<int>(i) + 1;
        items.push_back({.label = levels[i].name, .action = [number] {
                             // Picking a level only notes it and closes the list; no game starts
                             // here. Game reads the number later, when it is created without a
                             // level of its own.
                             app().config.debug.firstLevel = number;
                             tessomar::WindowManager::removeTopWindow();
                         }});
    }
    items.push_back({.label = "Back", .action = callback(&DebugMenu::back)});
    open(3, std::move(items), kLevelWidth, kLevelHeight);
    // Marks the level chosen earlier. The buttons are expected in the order of the items, so a
    // firstLevel of 3 selects the button at index 2. The upper bound is the number of levels, not
    // of buttons, because the last button is Back.
    const int first = app().config.debug.firstLevel;
    if (auto* window = topWindow();
        window && first >= 1 && first <= static_cast<int>(levels.size()))
        window->buttons()[first - 1]->setSelected(true);
}

void DebugMenu::openTestAnimals() {
    std::vector<Item> items;
    const auto& levels = app().config.modes.test.levels;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        items.push_back(
            {.label = levels[i].name, .action = callback<DebugMenu>([number](DebugMenu& m) {
                                          // Set before the windows close. With none left, a press
                                          // of the back key would otherwise pass the count test in
                                          // back() and ask for the title while the test game is
                                          // already on its way.
                                          m.leaving_ = true;
                                          tessomar::WindowManager::removeAllWindows();
                                          SceneSwitcher::gotoScene(GameOptions{
                                              .mode = GameModeId::Test, .level = number});
                                      })});
    }
    items.push_back({.label = "Back", .action = callback(&DebugMenu::back)});
    open(3, std::move(items), kLevelWidth, kLevelHeight);
}

// These switches change the config in memory and nothing else: none has a hook and none writes the
// save.
void DebugMenu::openGame() {
    open(2, {{.label = "No damage", .toggle = &DebugConfig::noDamage},
             {.label = "No time limit", .toggle = &DebugConfig::noTimeLimit},
             {.label = "No escape", .toggle = &DebugConfig::noEscape},
             {.label = "Max spawn rate", .toggle = &DebugConfig::maxSpawnRate},
             {.label = "Quick levels", .toggle = &DebugConfig::quickLevels},
             {.label = "Keep combo", .toggle = &DebugConfig::keepCombo},
             {.label = "Auto speed kills", .toggle = &DebugConfig::autoSpeedKills},
             {.label = "Auto hit", .toggle = &DebugConfig::autoHit},
             {.label = "Auto play", .toggle = &DebugConfig::autoPlay},
             {.label = "One animal", .toggle = &DebugConfig::oneAnimal},
             {.label = "One HP", .toggle = &DebugConfig::oneHp},
             {.label = "Back", .action = callback(&DebugMenu::back)}});
}

void DebugMenu::openGraphics() {
    // The FPS display is told over the bus at the moment of the flip, with the new value, so it
    // needs the hook that the other switches here do without.
    open(1, {{.label = "Show FPS",
              .toggle = &DebugConfig::showFPS,
              .onToggle = [](bool on) { tessomar::ctx().bus.send(SetFpsVisible{.status = on}); }},
             {.label = "Draw bounds", .toggle = &DebugConfig::drawBounds},
             {.label = "No particles", .toggle = &DebugConfig::noParticles},
             {.label = "Back", .action = callback(&DebugMenu::back)}});
}

void DebugMenu::openSound() {
    open(1, {{.label = "Mute music", .toggle = &DebugConfig::muteMusic},
             {.label = "Back", .action = callback(&DebugMenu::back)}});
}

void DebugMenu::openSave() {
    // Makes the action for one record: put its default back, then save at once. The save belongs
    // to the action, as resetToDefault changes only the box in memory. The key is kept as a
    // pointer, so it has to be a constant that lasts.
    const auto reset = [](const char* key) {
        return [key] {
            resetToDefault(key);
            app().data().save();
        };
    };
    open(2, {{.label = "Unlock modes", .toggle = &DebugConfig::unlockModes},
             {.label = "Reset all",
              .action =
                  [] {
                      resetAll();
                      app().data().save();
                  }},
             {.label = "Unlock challenges", .toggle = &DebugConfig::unlockChallenge},
             {.label = "Reset highscores", .action = reset(saveKey::kHighscores)},
             {.label = "Unlock badges", .toggle = &DebugConfig::unlockBadges},
             {.label = "Reset badges", .action = reset(saveKey::kBadges)},
             {.label = "Back", .action = callback(&DebugMenu::back)}});
}

void DebugMenu::resetToDefault(const std::string& key) {
    auto& box = app().data();
    auto value = saveDefault(key);
    // An existing record is overwritten through its pointer rather than replaced by a new one.
    // Only a key without a record gets one stored.
    if (auto record = box.retrieve(key))
        *record = std::move(value);
    else
        box.store(key, std::move(value));
}

void DebugMenu::resetAll() {
    // Walks the keys of the default save file, so a record whose key is not listed there keeps its
    // value. As above, the caller saves.
    for (const auto& d : defaultSaveFile()) resetToDefault(d.key);
}

void DebugMenu::back() {
    // Once the scene has begun to leave, further presses do nothing, so only one scene change is
    // asked for.
    if (leaving_) return;
    if (tessomar::WindowManager::getWindowCount() > 1) {
        tessomar::WindowManager::removeTopWindow();
        return;
    }
    leaving_ = true;
    SceneSwitcher::gotoScene(TitleOptions{});
}

bool DebugMenu::key(platform::KeyEvent& key) {
    // Acts on the release of the key, and only if no earlier listener has claimed it. Other keys
    // and the press itself are passed on.
    if (key.keyName != platform::Key::Back || key.phase != platform::KeyPhase::Up || key.caught)
        return false;
    key.caught = true;
    tessomar::ctx().utils.print("[Back] DebugMenu.Back: Go back");
    back();
    return true;
}

tessomar::MenuWindow* DebugMenu::topWindow() const {
    // The plain pointer does not keep the window alive, so look it up again after anything that
    // may close a window.
    return tessomar::WindowManager::getTopWindow().get();
}

std::size_t DebugMenu::windowCount() const {
    return tessomar::WindowManager::getWindowCount();
}

tessomar::MenuButton* DebugMenu::button(const std::string& label) const {
    auto* window = topWindow();
    if (!window) return nullptr;
    // The label must match exactly, and the first match wins if two buttons share one. Windows
    // under the top one are not searched, so "Back" finds the one that is on top.
    for (const auto& b : window->buttons())
        if (b->text() == label) return b.get();
    return nullptr;
}

// Lets go of the key only. The windows stay up until onDestroy.
void DebugMenu::unbindEvents() {
    keyListener_.reset();
}

void DebugMenu::onDestroy() {
    // The key is released before the windows go, so that no press can reach back() with the stack
    // already empty.
    keyListener_.reset();
    tessomar::WindowManager::removeAllWindows();
    Scene::onDestroy();
}

}  // namespace pb
