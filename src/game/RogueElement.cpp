/*
 * Announces an element with a shared pointer, so one must already hold it; withdrawal sends the
 * raw pointer and id.
 */
#include "game/RogueElement.h"

#include "scenes/ShellEvents.h"
#include "tessomar/Context.h"

namespace pb {

void RogueElement::registerAsRogue() {
    auto self = std::static_pointer_cast<RogueElement>(shared_from_this());
    tessomar::ctx().bus.send(AddRogueElement{std::move(self)});
}

void RogueElement::withdrawAsRogue() {
    tessomar::ctx().bus.send(RemoveRogueElement{this, id()});
}

}  // namespace pb
