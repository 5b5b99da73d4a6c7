/*
 * Registering sends a shared pointer to the element, while withdrawing sends only its address and
 * id.
 */
#include "tessomar/RogueElement.h"

#include "tessomar/Context.h"
#include "tessomar/Events.h"

namespace tessomar {

void RogueElement::registerAsRogue() {
    auto self = sharedSelf<RogueElement>();
    ctx().bus.send(AddRogueElement{std::move(self)});
}

void RogueElement::withdrawAsRogue() {
    ctx().bus.send(RemoveRogueElement{this, id()});
}

}  // namespace tessomar
