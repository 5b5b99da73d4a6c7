/*
 * Sends log events over the bus and reads back the file pb::Stats writes, to check what is
 * recorded and when recording stops.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/Stats.h"
#include "support/TestRuntime.h"
#include "tessomar/Events.h"

namespace {

// Parses line by line, so a record broken over two lines throws here instead of being miscounted.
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
    bus.send(tessomar::LogEvent{"sessionStart", {{"language", "English"}}});
    rt.app().config.debug.activated = true;
    bus.send(tessomar::LogEvent{"hidden", {}});
    rt.app().config.debug.activated = false;
    // The quote and the line break must be escaped in the file, or this record would not stay one
    // line.
    bus.send(tessomar::LogEvent{"volumeSet", {{"volume", 0.5}, {"text", "a\"b\nc"}}});
    const auto events = readEvents(stats->client().path());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["id"], "sessionStart");
    EXPECT_EQ(events[0]["parameters"]["language"], "English");
    EXPECT_EQ(events[1]["parameters"]["text"], "a\"b\nc");
    stats->destroy();
    // After destroy() the file stays readable but gains nothing.
    bus.send(tessomar::LogEvent{"afterDestroy", {}});
    EXPECT_EQ(readEvents(stats->client().path()).size(), 2u);
}

}  // namespace
