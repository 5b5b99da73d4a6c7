/*
 * Builds a screen of sample widgets on a given layer: six buttons in a two-column window handed to
 * the window manager, and a performance panel kept in parts_. The name is checked before anything
 * is made, so an unknown one leaves the stage untouched. Teardown follows the same split, the
 * window going through the manager and the panel directly.
 */
#include "tessomar/dev/DevFixture.h"

#include <algorithm>

#include "tessomar/Context.h"
#include "tessomar/Sound.h"
#include "tessomar/dev/MenuWindow.h"
#include "tessomar/dev/PerformanceWidget.h"
#include "tessomar/dev/WindowManager.h"

namespace tessomar {

const std::vector<std::string>& DevFixture::names() {
    static const std::vector<std::string> all{"widgets"};
    return all;
}

std::shared_ptr<DevFixture> DevFixture::show(const std::string& name, platform::Group& layer) {
    if (std::find(names().begin(), names().end(), name) == names().end()) return nullptr;
    auto self = make<DevFixture>();
    auto& stage = ctx().platform.stage();
    stage.backgroundRed = stage.backgroundGreen = stage.backgroundBlue = 0.2f;

    auto press = [](MenuButton& b) {
        ctx().utils.print("[Fixture] Pressed " + b.text());
        if (Sound::knows("button_tap")) Sound::create("button_tap");
    };
    std::vector<std::shared_ptr<MenuButton>> buttons;
    for (const char* label : {"Ping", "Sounds", "Particles", "Unlock", "Profiler", "Close"})
        buttons.push_back(
            MenuButton::create({.text = label, .actionPerformed = press, .group = &layer}));
    // Index 1 is "Sounds", the one button that starts in the selected colours.
    buttons[1]->setSelected(true);
    // Has to come before create, which reads these dimensions once to centre the window.
    MenuWindow::initializeDimensions({platform::kContentWidth, platform::kContentHeight});
    WindowManager::addWindow(MenuWindow::create({.group = &layer,
                                                 .buttons = buttons,
                                                 .columns = 2,
                                                 .title = "Developer widgets",
                                                 .displayBackground = true}));
    self->parts_.push_back(PerformanceWidget::create({.group = &layer, .position = {4, 4}}));
    return self;
}

void DevFixture::onDestroy() {
    // The window is not in parts_, so the loop below would never reach it.
    WindowManager::removeAllWindows();
    for (auto& p : parts_)
        if (p->alive()) p->destroy();
    parts_.clear();
    Object::onDestroy();
}

}  // namespace tessomar
