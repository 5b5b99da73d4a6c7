/*
 * Tracks the newest context through a global pointer. Each context remembers its predecessor and
 * puts it back when destroyed, so nested contexts must end in reverse order.
 */
#include "tessomar/Context.h"

#include <stdexcept>

#include "tessomar/Lang.h"
#include "tessomar/Logger.h"
#include "tessomar/math/DebugDrawPainter.h"

namespace tessomar {

namespace {
Context* gContext = nullptr;
}

Context::Context(platform::Platform& p) : platform(p), utils(p, bus), previous_(gContext) {
    gContext = this;
    debugDraw = std::make_unique<DebugDrawPainter>(p);
}

Context::~Context() {
    // Destroyed here, while the bus and utilities still exist.
    if (lang && lang->alive()) lang->destroy();
    if (logger && logger->alive()) logger->destroy();
    if (gContext == this) gContext = previous_;
}

Context& ctx() {
    if (!gContext) throw std::logic_error("no framework context");
    return *gContext;
}

bool hasContext() {
    return gContext != nullptr;
}

}  // namespace tessomar
