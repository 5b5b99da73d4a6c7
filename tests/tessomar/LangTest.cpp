/*
 * Checks how game texts are looked up by key, filled with values and shown even when something is
 * missing or broken. format() and placeholders() work on a single text. The other tests write JSON
 * tables into a temporary data folder and let a Lang read them: a text comes from the current
 * language, then from English, and last from the key in brackets. Loading a language also sets the
 * platform's font language and the logger's dialog texts. Problems with tables, codes or values
 * are logged as [Lang] lines, which the tests collect and compare.
 */
#include "tessomar/Lang.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Text.h"
#include "support/TestRuntime.h"
#include "tessomar/Logger.h"

namespace {

using tessomar::Lang;
using tessomar::TextArg;
using ::testing::HasSubstr;

struct FormatCase {
    std::string text;
    std::vector<TextArg> args;
    std::string shown;
    // Whether format() is expected to leave its error empty; if not, shown equals text.
    bool fits;
};

TEST(LangFormat, FillsOnlySAndDAndKeepsAnyTextThatDoesNotFitAsItIs) {
    // Numbers are passed as doubles: 5.0 is written as 5 and 1.5 stays 1.5, but %d takes whole
    // numbers only, so 2.5 is refused. Too few values spoil the text, too many do not. An
    // unfitting text comes back whole: "%s %s" with one value is not filled halfway.
    const std::vector<FormatCase> cases = {
        {"Stage %s cleared!", {5.0}, "Stage 5 cleared!", true},
        {"%s and %s", {std::string("fox"), std::string("wolf")}, "fox and wolf", true},
        {"%s", {1.5}, "1.5", true},
        {"%d continues", {4.0}, "4 continues", true},
        {"95%%", {}, "95%", true},
        {"100%% %s", {std::string("ü")}, "100% ü", true},
        {"no slot", {7.0}, "no slot", true},  // a language may leave the value out
        {"", {}, "", true},
        {"Stage %s cleared!", {}, "Stage %s cleared!", false},
        {"%s %s", {1.0}, "%s %s", false},
        {"%d", {2.5}, "%d", false},
        {"%d", {std::string("x")}, "%d", false},
        {"%n", {1.0}, "%n", false},
        {"%x %p %f %5s %-s", {1.0, 2.0, 3.0, 4.0, 5.0}, "%x %p %f %5s %-s", false},
        {"50%", {}, "50%", false},
        {"% s", {1.0}, "% s", false},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Lang::format(c.text, c.args, &error), c.shown) << c.text;
        EXPECT_EQ(error.empty(), c.fits) << c.text << ": " << error;
    }
}

TEST(LangFormat, PlaceholdersListTheConversionsOrNothingForABadFormat) {
    EXPECT_EQ(Lang::placeholders("Stage %s cleared!"), "s");
    // %% is a written percent sign and takes no value, so it adds no letter to the list.
    EXPECT_EQ(Lang::placeholders("%s: %d (%%)"), "sd");
    // An empty list means a good text without slots, which differs from nullopt for a bad format.
    EXPECT_EQ(Lang::placeholders("plain"), "");
    EXPECT_EQ(Lang::placeholders("%n"), std::nullopt);
    EXPECT_EQ(Lang::placeholders("ends in %"), std::nullopt);
}

// A data folder holding language tables written by the test.
class LangTables : public ::testing::Test {
protected:
    // The tables differ on purpose. German lacks dovu and has an empty text for empty, and French
    // lacks stageCleared, so the tests can tell a missing text from an empty one.
    void SetUp() override {
        write("en", R"({
            // comments are allowed
            "yes": "Yes", "no": "No", "dovu": "Dovu", "empty": "not empty",
            "stageCleared": "Stage %s cleared!",
            "bugReportPopupTitle": "The game crashed", "bugReportPopupContent": "Send a report?",
            "bugReportMailTitle": "Bug report", "bugReportMailBody": "What happened?"
        })");
        write("de",
              R"({"yes": "Ja", "no": "Nein", "empty": "", "stageCleared": "Level %s geschafft!",
            "bugReportPopupTitle": "Das Spiel ist abgestürzt"})");
        write("fr", R"({"yes": "Oui", "no": "Non", "bugReportPopupTitle": "Le jeu a planté"})");
    }
    std::filesystem::path folder() const { return rt.dataDir() / "runtimedata" / "lang"; }
    void write(const std::string& code, const std::string& text) const {
        std::filesystem::create_directories(folder());
        // Binary mode keeps the bytes as given, among them the ill-formed ones some tests write.
        // The stream is a temporary, closed at the end of the statement, so the table is complete
        // before a Lang reads it.
        std::ofstream(folder() / (code + ".json"), std::ios::binary) << text;
    }
    // No language is given here, so a test starts in English until it calls load().
    std::shared_ptr<Lang> make() const { return Lang::create({.roots = {rt.dataDir()}}); }
    // takeLines() empties the log, so each call gives only what came since the last one, and lines
    // from other parts are dropped. Some tests call it just to clear what they don't want to
    // count.
    std::vector<std::string> langLines() {
        std::vector<std::string> out;
        for (auto& l : rt.takeLines())
            if (l.rfind("[Lang]", 0) == 0) out.push_back(l);
        return out;
    }

    pbtest::TestRuntime rt;
};

TEST_F(LangTables, EnglishBeforeAnyLoadThenTheCurrentLanguageWithEnglishBehindIt) {
    auto lang = make();
    // No language counts as current yet, although English texts can already be read.
    EXPECT_EQ(lang->getCurrentLanguage(), std::nullopt);
    EXPECT_EQ(lang->translate("yes"), "Yes");
    EXPECT_EQ(lang->translate("stageCleared", 5), "Stage 5 cleared!");

    lang->load("de");
    EXPECT_EQ(lang->getCurrentLanguage(), "de");
    EXPECT_EQ(lang->translate("yes"), "Ja");
    EXPECT_EQ(lang->translate("stageCleared", 5), "Level 5 geschafft!");
    EXPECT_EQ(lang->translate("dovu"), "Dovu") << "German lacks it: English shows";
    EXPECT_EQ(lang->translate("empty"), "") << "an empty text is a text";
    // Falling back to English for a single text is normal and logs nothing.
    EXPECT_TRUE(langLines().empty());

    lang->load("fr");
    EXPECT_EQ(lang->translate("yes"), "Oui");
    EXPECT_EQ(lang->translate("stageCleared", 3), "Stage 3 cleared!");
    EXPECT_EQ(platform::Fonts::language(), "fr") << "the platform picks its faces by it";
    lang->destroy();
    // destroy() puts the font language back to English, as it outlives this Lang.
    EXPECT_EQ(platform::Fonts::language(), "en");
}

TEST_F(LangTables, AMissingKeyShowsInBracketsAndIsReportedOnce) {
    auto lang = make();
    lang->load("de");
    EXPECT_EQ(lang->translate("noSuchKey"), "[noSuchKey]");
    EXPECT_EQ(lang->translate("noSuchKey", 1), "[noSuchKey]");
    // Two lookups of the key, with and without a value, make one line.
    EXPECT_THAT(langLines(), ::testing::ElementsAre("[Lang] No text for \"noSuchKey\""));
    // The free function asks the Lang held by the framework, so before one is set there even a
    // known key shows in brackets.
    EXPECT_EQ(tessomar::translate("yes"), "[yes]") << "no global lang yet";
    rt.fw().lang = lang;
    EXPECT_EQ(tessomar::translate("yes"), "Ja");
}

TEST_F(LangTables, ATextWhoseValuesDoNotFitShowsUnformattedWithALogLine) {
    auto lang = make();
    lang->load("de");
    EXPECT_EQ(lang->translate("stageCleared"), "Level %s geschafft!");
    const auto lines = langLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("\"stageCleared\" of de shown unformatted"));
}

TEST_F(LangTables, OnlyTheSevenCodesAreEverLoadedAnythingElseIsEnglish) {
    // A table outside the language folder that a crafted code could reach.
    write("../outside", R"({"yes": "EVIL"})");
    // The two files end up one and two folders above the language folder, where "../outside" and
    // "../../outside" lead.
    write("../../outside", R"({"yes": "EVIL"})");
    auto lang = make();
    // Codes must match exactly, in case and in length. The one built with a length of 4 holds a
    // zero byte after "de", so a comparison that stopped at that byte would take it for German.
    const std::vector<std::string> codes = {
        "xx",      "EN", "", "../outside", "de/../../outside", "de ", "ja", std::string("de\0x", 4),
        "\xff\xfe"};
    for (const auto& code : codes) {
        // Starting from German shows that an unknown code switches to English and does not just
        // leave the language as it was.
        lang->load("de");
        // Clears the lines of the German load, so that exactly one is expected below.
        langLines();
        lang->load(code);
        EXPECT_EQ(lang->getCurrentLanguage(), "en") << code;
        EXPECT_EQ(lang->translate("yes"), "Yes") << code;
        const auto lines = langLines();
        ASSERT_EQ(lines.size(), 1u) << code;
        EXPECT_THAT(lines[0], HasSubstr("[Lang] Unknown language ")) << code;
        EXPECT_THAT(lines[0], HasSubstr(", using English")) << code;
    }
    for (auto code : Lang::kCodes) EXPECT_TRUE(Lang::isLanguageCode(code));
}

TEST_F(LangTables, AMalformedTableIsReportedByFileAndEnglishIsUsed) {
    // Each content comes with a part of its log line. For the nested one, {"yes": and a blank take
    // 8 columns and the object is level 1, so 63 brackets reach level 64 at column 71 and the
    // next, at column 72, is one too deep. The number 1e400 starts at column 9 for the same
    // reason.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"{\"yes\": \"Ja\"", "parse error"},
        {"[\"Ja\"]", "expected a table of texts, got array"},
        {"\"Ja\"", "expected a table of texts, got string"},
        {"", "parse error"},
        {"{\"yes\": \"J\xff\"}", "ill-formed UTF-8"},
        // Crafted: nesting, a number past a double, a huge unclosed text.
        {"{\"yes\": " + std::string(70000, '[') + std::string(70000, ']') + "}",
         "nested deeper than 64 levels at line 1, column 72 (key yes)"},
        {"{\"yes\": 1e400}", "the number 1e400 is out of range at line 1, column 9 (key yes)"},
        {"{\"yes\": \"" + std::string(10 << 20, 'J'), "parse error"},
    };
    for (const auto& [content, reason] : bad) {
        write("de", content);
        // A table is kept once read, so each content needs a new Lang.
        auto lang = make();
        EXPECT_NO_THROW(lang->load("de")) << content;
        EXPECT_EQ(lang->getCurrentLanguage(), "en") << content;
        EXPECT_EQ(lang->translate("yes"), "Yes") << content;
        const auto lines = langLines();
        // One line tells why the file was refused, the next what is used instead.
        ASSERT_EQ(lines.size(), 2u) << content;
        EXPECT_THAT(lines[0], HasSubstr("[Lang] Cannot read " + (folder() / "de.json").string()));
        EXPECT_THAT(lines[0], HasSubstr(reason));
        // One content is over 10 MiB long, so the log line must not repeat the table.
        EXPECT_LT(lines[0].size(), 400u) << "the text is cut";
        EXPECT_EQ(lines[1], "[Lang] No texts for de, using English");
    }
    std::filesystem::remove(folder() / "de.json");
    auto lang = make();
    lang->load("de");
    EXPECT_THAT(langLines().front(), HasSubstr("de.json: no such file"));
}

TEST_F(LangTables, AnEntryThatIsNotATextCostsOnlyThatEntry) {
    write("de", R"({"yes": 5, "no": "Nein", "stageCleared": {"x": 1}})");
    auto lang = make();
    lang->load("de");
    EXPECT_EQ(lang->getCurrentLanguage(), "de");
    EXPECT_EQ(lang->translate("no"), "Nein");
    EXPECT_EQ(lang->translate("yes"), "Yes");
    EXPECT_EQ(lang->translate("stageCleared", 2), "Stage 2 cleared!");
    const auto lines = langLines();
    ASSERT_EQ(lines.size(), 2u);
    // The entries are reported in key order, stageCleared before yes, not in the order of the
    // file, because the JSON library keeps an object's keys sorted.
    EXPECT_THAT(lines[0], HasSubstr("de.json: key \"stageCleared\": expected a text, got object"));
    EXPECT_THAT(lines[1], HasSubstr("de.json: key \"yes\": expected a text, got number"));
}

TEST_F(LangTables, WithoutEnglishEveryTextShowsItsKey) {
    std::filesystem::remove(folder() / "en.json");
    // The table is removed first because creating the Lang already reads English, as the log line
    // right after it shows.
    auto lang = make();
    EXPECT_THAT(langLines().front(), HasSubstr("en.json: no such file"));
    EXPECT_EQ(lang->translate("yes"), "[yes]");
    lang->load("de");
    EXPECT_EQ(lang->translate("yes"), "Ja");
    // The key is in neither table that could hold it, so the brackets are all that is left.
    EXPECT_EQ(lang->translate("dovu"), "[dovu]");
}

TEST_F(LangTables, ATableIsReadOnceAndKeptForTheRun) {
    auto lang = make();
    lang->load("de");
    // The changed file must have no effect: going to French and back returns to the German texts
    // read first.
    write("de", R"({"yes": "Jawohl"})");
    lang->load("fr");
    lang->load("de");
    EXPECT_EQ(lang->translate("yes"), "Ja");
}

TEST_F(LangTables, EachLoadHandsTheLoggerItsDialogTexts) {
    // The logger has to be in place before load(), which hands the texts over at that moment.
    rt.fw().logger = tessomar::Logger::create({});
    auto lang = make();
    EXPECT_EQ(rt.fw().logger->texts().popupTitle, "The game crashed") << "defaults until a load";
    lang->load("fr");
    // Each text falls back to English by itself, so a French title can stand above an English
    // question.
    auto texts = rt.fw().logger->texts();
    EXPECT_EQ(texts.popupTitle, "Le jeu a planté");
    EXPECT_EQ(texts.popupContent, "Send a report?") << "French lacks it";
    EXPECT_EQ(texts.mailTitle, "Bug report");
    EXPECT_EQ(texts.mailBody, "What happened?");
    EXPECT_EQ(texts.yes, "Oui");
    EXPECT_EQ(texts.no, "Non");
    lang->load("de");
    EXPECT_EQ(rt.fw().logger->texts().popupTitle, "Das Spiel ist abgestürzt");
    EXPECT_EQ(rt.fw().logger->texts().yes, "Ja");
}

TEST_F(LangTables, TheFirstRootHoldingEnglishIsUsed) {
    const auto empty = pbtest::makeTempDir("pb-lang-empty");
    // Roots are tried in order, and the first one here has no English table, so it is passed over.
    // The id loads German at once, without a call to load().
    auto lang = Lang::create({.id = "de", .roots = {empty, rt.dataDir()}});
    EXPECT_EQ(lang->tablePath("de"), folder() / "de.json");
    // A code outside the list gives an empty path, so no file name is ever built from it.
    EXPECT_EQ(lang->tablePath("../de"), std::filesystem::path());
    EXPECT_EQ(lang->translate("yes"), "Ja");
    std::filesystem::remove_all(empty);
}

TEST_F(LangTables, ALocationThatIsNotPlainNamesIsRefused) {
    // A bad location throws at creation, unlike a bad code, which only falls back to English.
    EXPECT_THROW(Lang::create({.path = "../secret.", .roots = {rt.dataDir()}}),
                 tessomar::SoftError);
}

}  // namespace
