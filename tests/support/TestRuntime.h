#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "App.h"
#include "platform/Platform.h"
#include "platform/Renderer.h"
#include "tessomar/Context.h"

namespace pbtest {

// A fresh headless platform in simulator mode with its own data folder, the
// framework context and (optionally) the game globals. Console lines are
// collected instead of printed.
class TestRuntime {
public:
    struct Options {
        bool withContext = true;
        bool withApp = true;
        bool withConfig = true;  // the shipped configuration tables in `app().config`
        platform::RunMode mode = platform::RunMode::Simulator;
        platform::DeviceProfile device = platform::DeviceProfile::tablet();
        std::uint64_t seed = 1234;
        std::optional<double> imageScale;    // picks "@2x"/"@4x" images; unset: the base ones
        std::filesystem::path recordFile;    // the run's input, written down
        std::filesystem::path replayFile;    // a recorded run's input (and seed), played back
        std::string gameServices = "local";  // "silent": sign-ins never answer
        std::optional<int> alertAnswer;      // answers every alert with that button
        bool mixAudio = false;               // mixes the sounds' samples, for tests that read them
        // A folder of the caller's, kept afterwards (a game started again on
        // its save); unset: a fresh one, removed at the end.
        std::filesystem::path dataDir;
    };
    TestRuntime() : TestRuntime(Options{}) {}
    explicit TestRuntime(const Options& options);
    ~TestRuntime();

    platform::Platform& platform() { return *platform_; }
    tessomar::Context& fw() { return context_ ? *context_ : tessomar::ctx(); }
    pb::App& app() { return app_ ? *app_ : pb::app(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Every console line so far (tab-joined arguments), and forgets them.
    std::vector<std::string> takeLines();
    // Runs n platform frames at the fixed step.
    void frames(int n);
    // Renders the stage to a PNG in the data folder and reads it back; nothing,
    // with `error` set, when that fails. With POUNCEBERRY_KEEP_SCREENSHOT set,
    // the file is also copied there to be looked at.
    std::optional<platform::Pixels> screenshot(const std::string& name, std::string& error);

private:
    std::filesystem::path dataDir_;
    bool ownDataDir_ = true;
    std::ostringstream console_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<tessomar::Context> context_;
    std::unique_ptr<pb::App> app_;
};

// The console lines starting with `tag` among `kept` and the lines `rt` took
// since, in order; they leave `kept`, and the other lines wait there for a
// later call: a harness's "[Mistake]" lines, say, apart from its "[Gesture]" ones.
std::vector<std::string> takeTagged(TestRuntime& rt, std::vector<std::string>& kept,
                                    const std::string& tag);

// The timer library's transitions and timers paused (or resumed) as a whole,
// as the game's pause owner does.
void pauseTimerLibrary(bool status);

// What a game test leaves behind in the modules: the timer library's timers
// and transitions cancelled, the sounds and sprites torn down.
void releaseModules();

// Points the asset loaders at the images and sounds generated in the build tree.
void useBuildTreeAssets();

// A new empty folder under the system's temporary folder.
std::filesystem::path makeTempDir(const std::string& prefix);

}  // namespace pbtest
