/*
 * Checks that each print becomes one tab-separated line, with an absent argument shown as nil, and
 * reaches the capture too.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/Console.h"

namespace {

TEST(Console, JoinsArgumentsWithTabsAndShowsTheCapture) {
    std::ostringstream out;
    platform::Console console(&out);
    std::vector<std::vector<std::string>> captured;
    console.setCapture(
        [&](platform::Console::Args args) { captured.emplace_back(args.begin(), args.end()); });
    console.print({"a", "b", platform::Console::absentArg()});
    console.print("one");
    EXPECT_EQ(out.str(), "a\tb\tnil\none\n");
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0][1], "b");
    // Setting a capture hands back the one it replaces, here the lambda above.
    auto previous = console.setCapture(nullptr);
    EXPECT_TRUE(static_cast<bool>(previous));
}

}  // namespace
