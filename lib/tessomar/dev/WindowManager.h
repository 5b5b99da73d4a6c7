#pragma once

#include <cstddef>
#include <memory>

#include "tessomar/dev/MenuWindow.h"

namespace tessomar {

// The stack of developer windows; only the top one shows.
class WindowManager {
public:
    static void addWindow(std::shared_ptr<MenuWindow> window);
    // Destroys the top window and shows the one below, if any.
    static void removeTopWindow();
    static void removeAllWindows();
    static std::shared_ptr<MenuWindow> getTopWindow();
    static std::size_t getWindowCount();
};

}  // namespace tessomar
