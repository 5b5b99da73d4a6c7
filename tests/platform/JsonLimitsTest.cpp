#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/JsonLimits.h"

using platform::JsonLimits;

// What a message shows of a value: short, one line, readable as JSON, and
// every hostile byte escaped once.
TEST(JsonLimits, AValueInAMessageIsShortAndEscapedOnce) {
    struct Case {
        nlohmann::json value;
        std::size_t length;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", 40, "\"plain\""},
        {"line\n[Save] forged\x1b[2J", 40, R"("line\x0a[Save] forged\x1b[2J")"},
        {std::string("bad \xff byte"), 40, R"("bad \xff byte")"},
        {"a \"quote\" and a \\ backslash", 40, R"("a \"quote\" and a \\ backslash")"},
        {"Grüße", 40, "\"Grüße\""},
        {std::string(100, 'x'), 10, "\"" + std::string(9, 'x') + "..."},
        {{{"key\x7f", {1, "two\t"}}}, 40, R"({"key\x7f": [1, "two\x09"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(JsonLimits::shortDump(c.value, c.length), c.shown);
    }
}
