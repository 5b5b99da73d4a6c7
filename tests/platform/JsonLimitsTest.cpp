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

// The check agrees with what the JSON library will write, byte for byte.
TEST(JsonLimits, UTF8IsWhatTheJsonLibraryWrites) {
    const std::string texts[] = {
        "",
        "plain",
        std::string("nul \0 inside", 12),
        "Grüße \u20ac \U0001F98A",
        "\xc3",                  // cut short
        "\xc3\x28",              // no continuation byte
        "\xc0\xaf",              // overlong '/'
        "\xe0\x80\xaf",          // overlong, three bytes
        "\xed\xa0\x80",          // a surrogate
        "\xef\xbf\xbf",          // U+FFFF, allowed
        "\xf4\x8f\xbf\xbf",      // U+10FFFF, the last
        "\xf4\x90\x80\x80",      // past it
        "\xf8\x88\x80\x80\x80",  // five bytes
        "\x80 alone",
        "ok then \xff",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(JsonLimits::cut(text));
        bool written = true;
        try {
            (void)nlohmann::json(text).dump();
        } catch (const nlohmann::json::type_error&) {
            written = false;
        }
        EXPECT_EQ(JsonLimits::isUtf8(text), written);
    }
}
