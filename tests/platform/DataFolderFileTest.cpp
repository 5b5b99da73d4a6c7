// Files of the data folder are written only when they are plain files.
#include "platform/DataFolderFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Analytics.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using platform::DataFolderFile;

std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataFolderFile, WritesPlainFilesAndRefusesLinksPipesAndFolders) {
    const fs::path dir = pbtest::makeTempDir("pb-datafolder");
    const fs::path target = dir / "elsewhere.txt";
    const fs::path file = dir / "log.txt";
    struct Case {
        const char* what;
        // Builds the obstacle at file; target is the place a link would lead to.
        void (*make)(const fs::path& file, const fs::path& target);
        const char* error;
    };
    // The pipe has no reader, so an ordinary blocking open for writing would hang. The expected
    // text begins the ENXIO message that a non-blocking open gets.
    const Case refused[] = {
        {"a link to a file",
         [](const fs::path& f, const fs::path& t) {
             std::ofstream(t) << "keep";
             fs::create_symlink(t, f);
         },
         "it is a link"},
        {"a link to nothing",
         [](const fs::path& f, const fs::path& t) { fs::create_symlink(t, f); }, "it is a link"},
        {"a pipe",
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "No such device"},
        {"a folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
         "Is a directory"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        for (const auto mode : {DataFolderFile::Mode::Truncate, DataFolderFile::Mode::Append}) {
            // Removing a link leaves what it points to, so the target is cleared separately before
            // each mode.
            fs::remove_all(file);
            fs::remove_all(target);
            c.make(file, target);
            DataFolderFile out(file, mode);
            EXPECT_FALSE(out.isOpen());
            EXPECT_NE(out.error().find(c.error), std::string::npos) << out.error();
            EXPECT_FALSE(out.write("x"));
            if (fs::exists(target)) {
                EXPECT_EQ(bytes(target), "keep");
            }
            // Also covers the link to nothing: an open that followed it would create an empty
            // target, whose bytes are not "keep".
            EXPECT_FALSE(fs::exists(target) && bytes(target) != "keep");
        }
    }
    fs::remove_all(file);
    // Each temporary is destroyed at the end of its statement, so one file object is gone before
    // the next opens the same path.
    ASSERT_TRUE(DataFolderFile(file, DataFolderFile::Mode::Truncate).write("one\n"));
    ASSERT_TRUE(DataFolderFile(file, DataFolderFile::Mode::Append).write("two\n"));
    EXPECT_EQ(bytes(file), "one\ntwo\n");
    ASSERT_TRUE(DataFolderFile(file, DataFolderFile::Mode::Truncate).write("three\n"));
    EXPECT_EQ(bytes(file), "three\n");

    // The analytics file is one of them.
    fs::remove_all(target);
    std::ofstream(target) << "keep";
    fs::create_symlink(target, dir / "analytics.jsonl");
    platform::Analytics analytics;
    analytics.init(dir);
    // The event must be refused because its file is a link, and the linked text must stay as it
    // was.
    EXPECT_FALSE(analytics.logEvent("levelStart", {{"level", 1}}));
    EXPECT_EQ(bytes(target), "keep");
    fs::remove_all(dir);
}

}  // namespace
