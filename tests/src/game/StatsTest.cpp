/*
 * Sends LogEvents over the runtime's bus and reads back the file the stats client wrote, so the
 * checks cover the stored JSON itself. Each test turns developer mode off before it creates the
 * stats and destroys them again once the file has been read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/Debug.h"
#include "game/Stats.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"

namespace {

// Parsing throws on a blank or broken line, so stray output fails the test. A file that cannot be
// opened gives an empty list.
std::vector<nlohmann::json> readEvents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> events;
    for (std::string l; std::getline(in, l);) events.push_back(nlohmann::json::parse(l));
    return events;
}

TEST(Stats, AppendsEachEventAsOneJsonLineExceptInDeveloperMode) {
    pbtest::TestRuntime rt;
    rt.app().config.debug.activated = false;  // the simulator starts in developer mode
    auto stats = pb::Stats::create();
    auto& bus = rt.fw().bus;
    bus.send(tessomar::LogEvent{"languageSelected", {{"language", "English"}}});
    rt.app().config.debug.activated = true;
    bus.send(tessomar::LogEvent{"hidden", {}});
    rt.app().config.debug.activated = false;
    // The quote and the line break must be escaped: a raw line break would split this event over
    // two lines, and neither half would parse.
    bus.send(tessomar::LogEvent{"volumeSet", {{"volume", 0.5}, {"text", "a\"b\nc"}}});
    const auto events = readEvents(stats->client().path());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["id"], "languageSelected");
    EXPECT_EQ(events[0]["parameters"]["language"], "English");
    EXPECT_EQ(events[1]["parameters"]["text"], "a\"b\nc");
    stats->destroy();
    bus.send(tessomar::LogEvent{"afterDestroy", {}});
    EXPECT_EQ(readEvents(stats->client().path()).size(), 2u);
}

TEST(Stats, AnEventOutsideTheTableIsStillWrittenAndNotedOnce) {
    pbtest::TestRuntime rt;
    rt.app().config.debug.activated = false;
    auto stats = pb::Stats::create();
    auto& bus = rt.fw().bus;
    // Two rounds of three events give six lines but only two notes, since the second round repeats
    // both complaints. challengeFailed carries its id and draws none.
    for (int i = 0; i < 2; ++i) {
        bus.send(tessomar::LogEvent{"stageClaer", {}});
        bus.send(tessomar::LogEvent{"badgeUnlocked", {{"key", "fox"}}});
        bus.send(tessomar::LogEvent{"challengeFailed", {{"id", 3}}});
    }
    EXPECT_EQ(readEvents(stats->client().path()).size(), 6u);
    EXPECT_EQ(rt.takeLines(),
              (std::vector<std::string>{"[Stats] Unknown event stageClaer",
                                        "[Stats] Event badgeUnlocked lacks its parameter id"}));
    stats->destroy();
}

}  // namespace
