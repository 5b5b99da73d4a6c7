// The seeded monkey over the gestures, the detector, the rogue elements and the
// player's health, and a recorded monkey run played back.
//
// A failure names its seed and frame; POUNCEBERRY_MONKEY_SEED=N (and
// POUNCEBERRY_MONKEY_FRAMES=M) runs that seed alone to look at it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Monkey.h"
#include "support/TestRuntime.h"

namespace {

using pbtest::MonkeyResult;
using pbtest::runMonkey;

std::vector<std::uint64_t> seeds(std::vector<std::uint64_t> usual) {
    return pbtest::monkeySeeds("POUNCEBERRY_MONKEY_SEED", std::move(usual));
}

int frames(int usual) {
    return pbtest::monkeyFrames("POUNCEBERRY_MONKEY_FRAMES", usual);
}

void expectNoFailure(const MonkeyResult& result) {
    pbtest::expectNoFailure(result, "POUNCEBERRY_MONKEY_SEED");
}

TEST(Monkey, SeededRunsKeepTheGestureRules) {
    std::map<std::string, int> total;
    for (auto seed : seeds({1, 2, 3, 4, 5, 6, 7, 8})) {
        const auto result = runMonkey({.seed = seed, .frames = frames(4000)});
        expectNoFailure(result);
        for (const auto& [what, n] : result.counts) total[what] += n;
    }
    // The monkey did what it is there for (one seed alone need not do everything).
    if (std::getenv("POUNCEBERRY_MONKEY_SEED")) return;
    for (const char* what :
         {"gestureStarted", "tapDetected", "swipeDetected", "gestureMissed", "gestureEnded", "kill",
          "mistake", "playerHurt", "playerDied", "gamePause", "disableGestures", "purge", "rogue",
          "mischief", "level", "badge"})
        EXPECT_GT(total[what], 0) << what;
}

TEST(Monkey, OnAPhoneWhereTheThresholdsScale) {
    for (auto seed : seeds({9, 10})) {
        expectNoFailure(runMonkey(
            {.seed = seed, .frames = frames(3000), .device = platform::DeviceProfile::phone()}));
    }
}

TEST(Monkey, ARecordedRunPlaysBackToTheSameTrace) {
    const auto dir = pbtest::makeTempDir("pb-monkey");
    const auto file = dir / "monkey.jsonl";
    const auto recorded = runMonkey({.seed = 21, .frames = 1500, .recordFile = file});
    expectNoFailure(recorded);
    EXPECT_GT(recorded.counts.at("gestureStarted"), 50);
    EXPECT_GT(recorded.counts.at("gamePause"), 2);

    // The hand rests: the fingers, keys and system events, and the seed, come from the file.
    const auto replayed = runMonkey({.seed = 999, .frames = 1500, .replayFile = file});
    expectNoFailure(replayed);
    const auto& a = recorded.trace;
    const auto& b = replayed.trace;
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(x == a.end() && y == b.end())
        << "first difference at event " << (x - a.begin()) << ": recorded \""
        << (x == a.end() ? "(end)" : *x) << "\", replayed \"" << (y == b.end() ? "(end)" : *y)
        << "\"";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
