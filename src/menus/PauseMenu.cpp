#include "menus/PauseMenu.h"

#include "tessomar/Context.h"
#include "tessomar/Events.h"

namespace pb {

std::shared_ptr<PauseMenu> PauseMenu::create(const Options& options) {
    auto self = std::make_shared<PauseMenu>();
    self->mode_ = options.mode;
    tessomar::ctx().utils.print("[Pause] Open pause menu");
    return self;
}

void PauseMenu::unpause() {
    tessomar::ctx().bus.send(tessomar::RequirePause{.status = false, .system = false});
}

void PauseMenu::onDestroy() {
    Object::onDestroy();
}

}  // namespace pb
