// The seeded monkey over the whole game from start-up. A failure names its
// seed and frame; POUNCEBERRY_GAME_MONKEY_SEED=N (and
// POUNCEBERRY_GAME_MONKEY_FRAMES=M) runs that seed alone. scripts/monkey runs
// the long sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "GameMonkey.h"
#include "support/TestRuntime.h"

namespace {

using pbtest::MonkeyResult;
using pbtest::runGameMonkey;

std::vector<std::uint64_t> seeds(std::vector<std::uint64_t> usual) {
    return pbtest::monkeySeeds("POUNCEBERRY_GAME_MONKEY_SEED", std::move(usual));
}

int frames(int usual) {
    return pbtest::monkeyFrames("POUNCEBERRY_GAME_MONKEY_FRAMES", usual);
}

void expectNoFailure(const MonkeyResult& result) {
    pbtest::expectNoFailure(result, "POUNCEBERRY_GAME_MONKEY_SEED");
}

TEST(GameMonkey, SeededRunsThroughTheWholeGame) {
    std::map<std::string, int> total;
    for (auto seed : seeds({1, 2, 3})) {
        // Every third seed holds a phone.
        const auto result =
            runGameMonkey({.seed = seed,
                           .frames = frames(4000),
                           .device = seed % 3 == 0 ? platform::DeviceProfile::phone()
                                                   : platform::DeviceProfile::tablet()});
        expectNoFailure(result);
        for (const auto& [what, n] : result.counts) total[what] += n;
    }
    // A seed run alone says what it did.
    if (std::getenv("POUNCEBERRY_GAME_MONKEY_SEED")) {
        for (const auto& [what, n] : total) std::cout << "  " << what << ": " << n << "\n";
        return;
    }
    // "level": the hand came through the title and the arcade menu into an arcade level.
    for (const char* what : {"Loading", "Language", "Avatar", "Title", "Arcade", "Game", "level",
                             "choice", "tap", "back", "suspend", "pausedFrame"})
        EXPECT_GT(total[what], 0) << what;
}

// The hand over the animals fixture: ground animals of every kind come out,
// are struck, tapped and swiped, die and fade, and the game quits and starts again.
TEST(GameMonkey, OverTheAnimalsFixture) {
    for (auto seed : seeds({4})) {
        const auto result =
            runGameMonkey({.seed = seed, .frames = frames(1800), .fixture = "animals"});
        expectNoFailure(result);
        EXPECT_GT(result.counts.at("tap"), 0);
        const auto deaths = std::count_if(
            result.trace.begin(), result.trace.end(),
            [](const auto& l) { return l.find("[Spawner] Dead ") != std::string::npos; });
        EXPECT_GT(deaths, 5);
    }
}

// The hand over the ending of a run seen before: it shows the skip button with
// a touch and skips, and the victory window's OK leaves for the arcade menu.
TEST(GameMonkey, OverTheEnding) {
    for (auto seed : seeds({6})) {
        const auto result = runGameMonkey({.seed = seed, .frames = frames(2400), .ending = true});
        expectNoFailure(result);
        for (const char* what :
             {"Credits", "skipButton", "badgeWindowButton", "victoryButton", "Arcade"})
            EXPECT_GT(result.counts.count(what) ? result.counts.at(what) : 0, 0) << what;
    }
}

TEST(GameMonkey, ARecordedRunPlaysBackToTheSameTrace) {
    const auto dir = pbtest::makeTempDir("pb-game-monkey-replay");
    const auto file = dir / "run.jsonl";
    const auto recorded = runGameMonkey({.seed = 5, .frames = 1500, .recordFile = file});
    expectNoFailure(recorded);
    const auto replayed = runGameMonkey({.seed = 77, .frames = 1500, .replayFile = file});
    expectNoFailure(replayed);
    // Loading's timed lines and the memory report measure the machine: compare without them.
    const auto plain = [](std::vector<std::string> t) {
        t.erase(std::remove_if(t.begin(), t.end(),
                               [](const std::string& l) {
                                   return l.find("ms)") != std::string::npos ||
                                          l.find(" KB") != std::string::npos;
                               }),
                t.end());
        return t;
    };
    const auto a = plain(recorded.trace);
    const auto b = plain(replayed.trace);
    const auto n = std::min(a.size(), b.size());
    const auto [x, y] = std::mismatch(a.begin(), a.begin() + n, b.begin());
    EXPECT_EQ(x - a.begin(), static_cast<long>(n))
        << "first difference: recorded \"" << *x << "\", replayed \"" << *y << "\"";
    EXPECT_GT(n, 100u);
    std::filesystem::remove_all(dir);
}

}  // namespace
