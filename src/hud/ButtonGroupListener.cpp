/*
 * Links buttons into groups through two bus events: listen turns the events of one group id into a
 * callback with true or false, and the two group functions send them.
 */
#include "hud/ButtonGroupListener.h"

#include "hud/UiEvents.h"
#include "tessomar/Context.h"
#include "tessomar/Object.h"

namespace pb {

void ButtonGroupListener::listen(tessomar::Object& owner, std::optional<std::uint64_t> groupId,
                                 Switch onSwitch) {
    auto& bus = tessomar::ctx().bus;
    // The handlers keep their own copies of the id and the callback, because they outlive this
    // call.
    owner.own(bus.on<DisableButtons>([groupId, onSwitch](const DisableButtons& e) {
        if (e.groupId == groupId) onSwitch(false);
    }));
    owner.own(bus.on<EnableButtons>([groupId, onSwitch](const EnableButtons& e) {
        if (e.groupId == groupId) onSwitch(true);
    }));
}

void ButtonGroupListener::disableGroup(std::optional<std::uint64_t> groupId) {
    tessomar::ctx().bus.send(DisableButtons{groupId});
}

void ButtonGroupListener::enableGroup(std::optional<std::uint64_t> groupId) {
    tessomar::ctx().bus.send(EnableButtons{groupId});
}

}  // namespace pb
