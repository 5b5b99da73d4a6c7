#pragma once

#include <string>

namespace pb {

// Developer switches: read where they act, so they can be flipped while the game runs.
struct DebugConfig {
    bool activated = false;  // developer mode: nothing is reported to analytics
    bool noLoading = false;  // the first fade into Loading is instant
};

// Gameplay tuning.
struct GameConfig {
    std::string version = "4.1.1";
    int sessionId = 0;  // 1 to 10000, drawn at load
};

// The configuration tables, filled in a fixed order at start-up (some compute
// values while they load).
struct Config {
    DebugConfig debug;
    GameConfig game;
};

// Builds `config` from its tables in their order.
Config loadConfig();

}  // namespace pb
