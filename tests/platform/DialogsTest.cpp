/*
 * Checks how wrapAlertText breaks a message into lines: first with a table of small cases at given
 * widths, then with a realistic long message at the default width, whose lines are measured one by
 * one and joined again to show that no text was lost.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Dialogs.h"

namespace {

// A native message box shows each line whole, however wide, so a long alert
// is broken into lines at its spaces before it is shown.
TEST(AlertText, LongMessagesBreakAtSpacesIntoLinesThatFit) {
    struct Case {
        const char* name;
        std::string message;
        std::size_t columns;
        std::string lines;
    };
    // In the second case "aaa bbb" takes 7 of 8 columns and adding " ccc" would make 11, so the
    // break falls before ccc. The accented case is 7 characters but 11 bytes, so counting bytes
    // would break it.
    const Case cases[] = {
        {"short enough", "The data folder is in use", 64, "The data folder is in use"},
        {"broken at the last space that fits", "aaa bbb ccc ddd", 8, "aaa bbb\nccc ddd"},
        {"a word longer than a line keeps a line of its own", "a /very/long/folder/name b", 8,
         "a\n/very/long/folder/name\nb"},
        {"its own line breaks stay", "first line\nsecond", 64, "first line\nsecond"},
        {"a line break starts the count again", "aaaa\nbbb ccc", 7, "aaaa\nbbb ccc"},
        {"characters, not bytes, count", "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9", 7,
         "\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9"},
        {"spaces inside a line are kept", "a  b", 64, "a  b"},
        {"empty", "", 64, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::wrapAlertText(c.message, c.columns), c.lines) << c.name;
}

TEST(AlertText, NoLineOfTheFolderInUseMessageIsWiderThanTheBox) {
    const std::string message =
        "The data folder /home/someone/.local/share/pounceberry is in use by another Pounceberry "
        "that is running; close that one first, or start this one with --data-dir and another "
        "folder";
    const auto text = platform::wrapAlertText(message);
    std::size_t start = 0, lines = 0;
    // The <= lets the last line, which has no break after it, be counted; start then becomes size
    // + 1 and the loop ends.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // This measures bytes, which equal characters here because the message is plain ASCII.
        EXPECT_LE(end - start, 64u) << text.substr(start, end - start);
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 3u);
    std::string joined = text;
    for (auto& c : joined)
        if (c == '\n') c = ' ';
    EXPECT_EQ(joined, message) << "nothing but the breaks changes";
}

}  // namespace
