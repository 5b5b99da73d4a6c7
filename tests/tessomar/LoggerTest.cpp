#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tessomar/Logger.h"

namespace {

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(Logger, KeepsEachArgumentAfterABlankUpToTheFirstAbsentOne) {
    using tessomar::Logger;
    EXPECT_EQ(Logger::formatLine({"[Game] Pause game event", "true"}),
              " [Game] Pause game event true");
    EXPECT_EQ(Logger::formatLine({"a", platform::Console::absentArg(), "b"}), " a");
    EXPECT_EQ(Logger::formatLine({}), "");
}

TEST(Logger, EmptiesTheLogAtCreationAndWritesTheBufferedLines) {
    pbtest::TestRuntime rt;
    const auto path = rt.dataDir() / "log.txt";
    std::ofstream(path) << "old run\n";
    auto logger = tessomar::Logger::create({});
    EXPECT_TRUE(readLines(path).empty());
    rt.fw().utils.print("[Game] Pause game event", true);
    rt.fw().utils.print("x", tessomar::absent, "hidden");
    EXPECT_EQ(rt.takeLines(),
              (std::vector<std::string>{"[Game] Pause game event\ttrue", "x\tnil\thidden"}));
    logger->writeFile();
    EXPECT_EQ(readLines(path), (std::vector<std::string>{" [Game] Pause game event true", " x"}));
    EXPECT_TRUE(logger->bufferedLines().empty());
    rt.fw().utils.print("later");
    logger->writeFile();
    EXPECT_EQ(readLines(path).back(), " later") << "later writes append";
    logger->destroy();
}

TEST(Logger, ALinkInTheLogsPlaceIsNeitherFollowedNorEmptied) {
    pbtest::TestRuntime rt;
    const auto target = rt.dataDir() / "precious.txt";
    const auto path = rt.dataDir() / "log.txt";
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link to nothing" : "a link to a file");
        std::filesystem::remove(path);
        std::filesystem::remove(target);
        if (!dangling) std::ofstream(target) << "keep me\n";
        std::filesystem::create_symlink(target, path);
        auto logger = tessomar::Logger::create({});
        rt.fw().utils.print("[Game] a line");
        logger->writeFile();
        logger->destroy();
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(std::filesystem::exists(target), !dangling) << "nothing made through the link";
        if (!dangling) EXPECT_EQ(readLines(target), std::vector<std::string>{"keep me"});
        rt.takeLines();
    }
}

TEST(Logger, BufferStaysBoundedWithoutLosingLines) {
    pbtest::TestRuntime rt;
    auto logger = tessomar::Logger::create({.maxBufferedLines = 10});
    for (int i = 0; i < 95; ++i) rt.fw().utils.print("line", i);
    EXPECT_LT(logger->bufferedLines().size(), 10u);
    logger->writeFile();
    const auto lines = readLines(rt.dataDir() / "log.txt");
    ASSERT_EQ(lines.size(), 95u);
    EXPECT_EQ(lines.front(), " line 0");
    EXPECT_EQ(lines.back(), " line 94");
    logger->destroy();
}

TEST(Logger, DestroyGivesTheConsoleBack) {
    pbtest::TestRuntime rt;
    auto logger = tessomar::Logger::create({});
    logger->destroy();
    rt.fw().utils.print("after");
    EXPECT_TRUE(logger->bufferedLines().empty());
    EXPECT_TRUE(readLines(rt.dataDir() / "log.txt").empty());
}

}  // namespace
