/*
 * Builds and tears down the world a test runs in: a headless platform, then the framework context,
 * then the game globals, each made from the one before and released in reverse. Console output
 * goes into a string stream, which the line-taking functions drain, so a line is handed out once.
 * The free functions cover what lives outside the runtime object: the assets variable, the timer
 * library and the sound and sprite modules.
 */
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include "config/BuildTree.h"
#include "tessomar/Sound.h"
#include "tessomar/Sprite.h"
#include "tnt/Tnt.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

namespace pbtest {

// The name holds the process id and a random number. When that folder exists already,
// create_directory returns false and the loop draws again; any other failure throws, so the loop
// cannot spin on it.
std::filesystem::path makeTempDir(const std::string& prefix) {
    static std::mt19937_64 rng(static_cast<std::uint64_t>(::getpid()));
    for (;;) {
        auto dir =
            std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000));
        if (std::filesystem::create_directory(dir)) return dir;
    }
}

// The final 0 keeps a value that is already in the environment, so a caller can point the tests at
// other assets.
void useBuildTreeAssets() {
    // The generated images and sounds lie in the build tree.
    setenv("POUNCEBERRY_ASSETS", pb::buildTreeDir(), 0);
}

TestRuntime::TestRuntime(const Options& options)
    : dataDir_(options.dataDir.empty() ? makeTempDir("pb-test") : options.dataDir),
      ownDataDir_(options.dataDir.empty()) {
    useBuildTreeAssets();
    platform::Options po;
    po.headless = true;
    po.mode = options.mode;
    po.device = options.device;
    po.dataDir = dataDir_;
    po.seed = options.seed;
    po.imageScale = options.imageScale;
    po.recordFile = options.recordFile;
    po.replayFile = options.replayFile;
    po.gameServices = options.gameServices;
    po.alertAnswer = options.alertAnswer;
    po.mixAudio = options.mixAudio;
    po.consoleStream = &console_;
    platform_ = std::make_unique<platform::Platform>(po);
    // Without a context there is no app either, whatever `withApp` says; fw() and app() then fall
    // back to the global ones.
    if (!options.withContext) return;
    context_ = std::make_unique<tessomar::Context>(*platform_);
    if (options.withApp) {
        app_ = std::make_unique<pb::App>(*context_);
        if (options.withConfig) {
            app_->config = pb::loadConfig();
            // Loading draws the session id; the test's own draws start from the seed.
            platform_->rng().seed(platform_->options().seed.value_or(options.seed));
        }
    }
}

TestRuntime::~TestRuntime() {
    // Dependents go first: the app was built on the context, and the context on the platform. The
    // folder goes last, and the error_code overload keeps a failed removal from throwing out of
    // the destructor.
    app_.reset();
    context_.reset();
    platform_.reset();
    std::error_code ec;
    if (ownDataDir_) std::filesystem::remove_all(dataDir_, ec);
}

std::vector<std::string> TestRuntime::takeLines() {
    std::vector<std::string> lines;
    std::istringstream in(console_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // str("") empties the text; clear() only resets the stream's state flags.
    console_.str("");
    console_.clear();
    return lines;
}

void pauseTimerLibrary(bool status) {
    if (status) {
        tnt::pauseAllTransitions();
        tnt::pauseAllTimers();
    } else {
        tnt::resumeAllTransitions();
        tnt::resumeAllTimers();
    }
}

void releaseModules() {
    tnt::cancelAllTimers();
    tnt::cancelAllTransitions();
    tessomar::Sound::tearDown();
    tessomar::Sprite::tearDown();
}

std::vector<std::string> takeTagged(TestRuntime& rt, std::vector<std::string>& kept,
                                    const std::string& tag) {
    // Everything is drained from `rt` first, so lines without the tag are found later in `kept`,
    // not by takeLines().
    for (auto& l : rt.takeLines()) kept.push_back(std::move(l));
    std::vector<std::string> out;
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    for (const auto& l : kept)
        if (l.rfind(tag, 0) == 0) out.push_back(l);
    std::erase_if(kept, [&](const auto& l) { return l.rfind(tag, 0) == 0; });
    return out;
}

std::optional<platform::Pixels> TestRuntime::screenshot(const std::string& name,
                                                        std::string& error) {
    const auto file = dataDir_ / name;
    if (!platform_->saveScreenshot(file, error)) return std::nullopt;
    if (const char* keep = std::getenv("POUNCEBERRY_KEEP_SCREENSHOT")) {
        // A folder keeps every test's pictures, named after the test.
        std::filesystem::path to = keep;
        if (std::filesystem::is_directory(to)) {
            // Outside a running test there is no test info, and the picture keeps its bare name.
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            to /= (test ? std::string(test->test_suite_name()) + "." + test->name() + "." : "") +
                  name;
        }
        std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing);
    }
    return platform::loadPixels(file.string(), error);
}

void TestRuntime::frames(int n) {
    for (int i = 0; i < n; ++i) platform_->step();
}

}  // namespace pbtest
