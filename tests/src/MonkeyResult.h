#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pbtest {

// What a monkey run (Monkey.h, GameMonkey.h) gives back.
struct MonkeyResult {
    // Every event and console line of the run, in order.
    std::vector<std::string> trace;
    // The first broken rule: "monkey seed 3, frame 812: ...".
    std::optional<std::string> failure;
    // How often each kind of thing happened, to tell a busy run from an idle one.
    std::map<std::string, int> counts;
};

// The seeds a monkey test runs: the usual ones, or the one its variable names.
inline std::vector<std::uint64_t> monkeySeeds(const char* variable,
                                              std::vector<std::uint64_t> usual) {
    if (const char* one = std::getenv(variable)) return {std::stoull(one)};
    return usual;
}

// The frames a run lasts: the usual number, or the one its variable names.
inline int monkeyFrames(const char* variable, int usual) {
    const char* n = std::getenv(variable);
    return n ? std::stoi(n) : usual;
}

// A broken rule fails the test, with the last things the run saw, which lead up to it.
inline void expectNoFailure(const MonkeyResult& result, const char* seedVariable) {
    EXPECT_FALSE(result.failure) << *result.failure << "\n(" << seedVariable
                                 << "=N runs that seed alone)";
    if (!result.failure) return;
    const auto& t = result.trace;
    std::string tail;
    for (auto i = t.size() > 40 ? t.size() - 40 : 0; i < t.size(); ++i) tail += "  " + t[i] + "\n";
    ADD_FAILURE() << "the run's last lines:\n" << tail;
}

}  // namespace pbtest
