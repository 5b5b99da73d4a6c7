/*
 * Checks that only one holder at a time can take a data folder, and that every way of letting go
 * frees it. Child processes stand in for a second game: they try to take the folder and report
 * back through their exit status, or die while holding it. The last test starts a whole Platform
 * on a folder already held and checks what it leaves untouched. Each test works in its own
 * temporary folder and removes it at the end.
 */
#include "platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "BoxFiles.h"
#include "platform/Platform.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using platform::DataFolderLock;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DataFolderLock, OneGameAtATimeAndTheFolderIsFreeWhenItEnds) {
    const auto folder = pbtest::makeTempDir("pb-lock");
    std::string error;
    auto first = DataFolderLock::take(folder, error);
    ASSERT_TRUE(first) << error;
    // Another process, as a second game would be.
    const int status = boxfiles::inChild([&] {
        std::string why;
        if (DataFolderLock::take(folder, why)) return 1;
        // The exit status tells the failures apart: 1 means the child got the lock, 2 that it was
        // refused with another message.
        return contains(why, "The data folder " + folder.string() + " is in use") ? 0 : 2;
    });
    // WEXITSTATUS means something only for a child that exited normally, so this has to hold
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A second take within this process is refused the same way.
    EXPECT_FALSE(DataFolderLock::take(folder, error));
    first.reset();
    EXPECT_TRUE(DataFolderLock::take(folder, error)) << error;

    // A killed game leaves no lock behind.
    const int killed = boxfiles::inChild([&] {
        std::string why;
        // SIGKILL ends the child before any destructor runs, so only the system can free the lock
        // that held still owns.
        auto held = DataFolderLock::take(folder, why);
        ::raise(SIGKILL);
        return held ? 0 : 1;
    });
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_TRUE(DataFolderLock::take(folder, error)) << error;
    fs::remove_all(folder);
}

TEST(DataFolderLock, ALinkInTheLockFilesPlaceIsRefused) {
    const auto folder = pbtest::makeTempDir("pb-lock");
    // The target is never created, so the link dangles, and a file appearing there could only come
    // from opening through it.
    const auto target = folder / "elsewhere";
    fs::create_symlink(target, folder / "instance.lock");
    std::string error;
    EXPECT_FALSE(DataFolderLock::take(folder, error));
    EXPECT_TRUE(contains(error, "it is a link")) << error;
    EXPECT_FALSE(fs::exists(target)) << "nothing made through the link";
    fs::remove_all(folder);
}

// The game's own run takes the lock before its window: refused, it makes no
// window (the off-screen video driver would make one), opens no sound and
// leaves the running game's files alone.
TEST(DataFolderLock, AGameRefusedItsFolderMakesNoWindowAndTouchesNothing) {
    const auto folder = pbtest::makeTempDir("pb-lock");
    const auto recording = folder / "run.jsonl";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the second game starts.
    std::ofstream(recording) << "the running game's recording\n";
    std::string error;
    const auto running = DataFolderLock::take(folder, error);
    ASSERT_TRUE(running) << error;

    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string because setenv may invalidate the pointer from getenv; nullopt keeps an
    // unset variable apart from an empty one.
    const std::optional<std::string> oldDriver = driver ? std::optional(driver) : std::nullopt;
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::ostringstream console;
    {
        // The inner scope destroys the second platform before the recording is read, so its
        // shutdown is checked too.
        platform::Options options;
        options.dataDir = folder;
        options.lockDataDir = true;
        options.recordFile = recording;
        options.consoleStream = &console;
        platform::Platform second(options);
        EXPECT_TRUE(
            contains(second.folderLockError(), "The data folder " + folder.string() + " is in use"))
            << second.folderLockError();
        EXPECT_TRUE(second.dataDirError().empty()) << second.dataDirError();
        EXPECT_EQ(second.backendName(), "headless");
    }
    if (oldDriver)
        ::setenv("SDL_VIDEODRIVER", oldDriver->c_str(), 1);
    else
        ::unsetenv("SDL_VIDEODRIVER");
    std::ifstream in(recording);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "the running game's recording");
    EXPECT_FALSE(fs::exists(folder / ".write-test"));
    EXPECT_FALSE(contains(console.str(), "No window")) << console.str();
    fs::remove_all(folder);
}

}  // namespace
