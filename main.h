#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/Config.h"
#include "platform/Platform.h"

namespace pb {

class App;

// What the command line asks for.
struct LaunchOptions {
    platform::Options platform;
    ConfigOptions config;
    bool showHelp = false;
    std::string fixture;  // developer: show this framework fixture instead of the game
};

// Parses the command line; nullopt with `error` set when it can't be read.
std::optional<LaunchOptions> parseArguments(const std::vector<std::string>& args,
                                            std::string& error);
std::string usage();

// The title art and the device lines printed at start-up.
std::vector<std::string> startupBanner(const std::string& version, int sessionId);

// Start-up: everything from the logger to the system listener, in order.
// Leaves the game waiting for the platform's application-start event.
class Main {
public:
    explicit Main(platform::Platform& platform, const ConfigOptions& config = {});
    ~Main();
    App& app() { return *app_; }
    // Shows the named fixture at application start in place of the Loading scene.
    void setFixture(std::string name) { fixture_ = std::move(name); }

private:
    void onSystemEvent(const platform::SystemEvent& event);

    platform::Platform& platform_;
    std::unique_ptr<struct MainState> state_;
    App* app_ = nullptr;
    // Captures `this`: the listener is reset first thing in ~Main.
    platform::HookHandle systemListener_;
    std::string fixture_;
};

// The whole program: returns the process exit code.
int run(const std::vector<std::string>& args);

}  // namespace pb
