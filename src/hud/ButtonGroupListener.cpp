#include "hud/ButtonGroupListener.h"

#include "hud/UiEvents.h"
#include "tessomar/Context.h"

namespace pb {

ButtonGroupListener::ButtonGroupListener(std::optional<std::uint64_t> groupId, Switch onSwitch) {
    auto& bus = tessomar::ctx().bus;
    disable_ = bus.on<DisableButtons>([groupId, onSwitch](const DisableButtons& e) {
        if (e.groupId == groupId) onSwitch(false);
    });
    enable_ = bus.on<EnableButtons>([groupId, onSwitch](const EnableButtons& e) {
        if (e.groupId == groupId) onSwitch(true);
    });
}

void ButtonGroupListener::disableGroup(std::optional<std::uint64_t> groupId) {
    tessomar::ctx().bus.send(DisableButtons{groupId});
}

void ButtonGroupListener::enableGroup(std::optional<std::uint64_t> groupId) {
    tessomar::ctx().bus.send(EnableButtons{groupId});
}

void ButtonGroupListener::reset() {
    disable_.reset();
    enable_.reset();
}

}  // namespace pb
