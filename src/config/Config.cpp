#include "config/Config.h"

#include "platform/Platform.h"

namespace pb {

Config loadConfig() {
    Config config;
    config.game.sessionId = static_cast<int>(platform::Platform::current().randomInt(1, 10000));
    return config;
}

}  // namespace pb
