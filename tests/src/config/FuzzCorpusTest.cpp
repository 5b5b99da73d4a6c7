#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/BuildTree.h"
#include "fuzz/TableFuzz.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every input the fuzzer found interesting, and every crash it ever found,
// goes through the same entry point as in the fuzzer.
TEST(FuzzCorpus, EveryInputEndsInADataErrorOrALoadedTable) {
    const std::filesystem::path corpus =
        std::filesystem::path(pb::sourceTreeDir()) / "tests" / "fuzz" / "corpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        ++inputs;
        const auto input = readFile(entry.path());
        EXPECT_NO_THROW((void)pbfuzz::feedDataLoaders(input)) << entry.path();
    }
    EXPECT_GT(inputs, 0) << "no corpus under " << corpus;
}

// The shipped tables themselves, as the fuzzer's seeds: each must load, not
// merely end in a clean refusal.
TEST(FuzzCorpus, TheShippedTablesLoadThroughTheFuzzEntry) {
    for (const char* name :
         {"debug", "game", "hud", "badges", "particles", "paths", "sounds", "sprites"}) {
        const auto text = readFile(std::filesystem::path(pb::sourceTreeDir()) / "runtimedata" /
                                   "config" / (std::string(name) + ".json"));
        EXPECT_TRUE(pbfuzz::feedDataLoaders(std::string(name) + "\n" + text)) << name;
    }
    // A refused table answers so.
    EXPECT_FALSE(pbfuzz::feedDataLoaders("game\n{\"gesture\": 3}"));
}

}  // namespace
