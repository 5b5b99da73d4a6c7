#include "platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "BoxFiles.h"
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
        return contains(why, "The data folder " + folder.string() + " is in use") ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A second take within this process is refused the same way.
    EXPECT_FALSE(DataFolderLock::take(folder, error));
    first.reset();
    EXPECT_TRUE(DataFolderLock::take(folder, error)) << error;

    // A killed game leaves no lock behind.
    const int killed = boxfiles::inChild([&] {
        std::string why;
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
    const auto target = folder / "elsewhere";
    fs::create_symlink(target, folder / "instance.lock");
    std::string error;
    EXPECT_FALSE(DataFolderLock::take(folder, error));
    EXPECT_TRUE(contains(error, "it is a link")) << error;
    EXPECT_FALSE(fs::exists(target)) << "nothing made through the link";
    fs::remove_all(folder);
}

}  // namespace
