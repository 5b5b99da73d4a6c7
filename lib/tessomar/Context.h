#pragma once

#include <memory>

#include "platform/Platform.h"
#include "tessomar/EventBus.h"
#include "tessomar/Utils.h"

namespace tessomar {

class Lang;
class Logger;
class DebugDrawPainter;

// The framework's services for one run: the bus, the utilities, the logger
// and the language lookup.
// Start-up makes one; a test makes a fresh one. `ctx()` reaches the newest.
class Context {
public:
    explicit Context(platform::Platform& platform);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    platform::Platform& platform;
    EventBus bus;
    Utils utils;
    std::shared_ptr<Logger> logger;
    std::shared_ptr<Lang> lang;
    std::unique_ptr<DebugDrawPainter> debugDraw;

private:
    Context* previous_;
};

Context& ctx();
bool hasContext();

}  // namespace tessomar
