/*
 * Keeps windows in one process-wide stack: adding hides the former top, removing destroys the top
 * and shows the one beneath. The functions share it without a lock, so calls must not overlap
 * between threads.
 */
#include "tessomar/dev/WindowManager.h"

#include <vector>

namespace tessomar {

namespace {
std::vector<std::shared_ptr<MenuWindow>>& stack() {
    static std::vector<std::shared_ptr<MenuWindow>> windows;
    return windows;
}
}  // namespace

void WindowManager::addWindow(std::shared_ptr<MenuWindow> window) {
    if (!stack().empty()) stack().back()->hide();
    stack().push_back(std::move(window));
}

void WindowManager::removeTopWindow() {
    if (stack().empty()) return;
    // Taken off the stack before destroy, so code that runs during the destruction no longer finds
    // this window there.
    auto top = std::move(stack().back());
    stack().pop_back();
    if (top->alive()) top->destroy();
    if (!stack().empty()) stack().back()->show();
}

void WindowManager::removeAllWindows() {
    while (!stack().empty()) removeTopWindow();
}

std::shared_ptr<MenuWindow> WindowManager::getTopWindow() {
    return stack().empty() ? nullptr : stack().back();
}

std::size_t WindowManager::getWindowCount() {
    return stack().size();
}

}  // namespace tessomar
