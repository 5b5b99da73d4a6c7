// The shipped language tables against what the game asks of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/BadgeKeys.h"
#include "config/BuildTree.h"
#include "support/TestRuntime.h"
#include "tessomar/Lang.h"

namespace {

using tessomar::Lang;

// Every key a screen, window or announcement shows, by where it is shown.
const std::vector<std::string> kShownKeys = {
    // common words and buttons
    "ok", "yes", "no", "later", "play", "start", "save", "continue", "resume", "restart",
    "restartConfirmation", "quit", "quitConfirmation", "pause", "settings", "tutorial", "credits",
    "touchScreen",
    // modes and difficulties
    "arcade", "speedrun", "challenges", "easy", "hard", "nightmare", "stage", "speedrunText",
    "challengesUnlocked",
    // options, avatar and game services
    "volume", "vibrations", "language", "character", "dovu", "zidid", "leaderboards", "googlePlay",
    "connect", "rateGame", "gpgsConnectionNeeded", "gameCenterConnectionNeeded",
    "cannotConnectGPlus", "highscoresSynchronizedMessage", "badgesSynchronizedMessage",
    "saveFailedMessage",
    // saved run
    "savedGame", "resumeSavedGame", "eraseSavedGame", "quitSavedGame",
    // badge screen
    "badgeTutorialTitle", "badgeTutorialRequirement", "badgeTutorialEffect", "badgeUnlocked",
    // in play and the result windows
    "combo", "incomingBoss", "cleared", "speedrunCleared", "stageCleared", "score", "bestScore",
    "time", "bestTime", "baseScore", "animals", "speedKillsBonus", "gameOverPenalties",
    "badgeBonus", "levelScore", "totalScore", "timeBonus", "finalScore", "target", "newRecord",
    "animalsKilled", "missedGestures", "hiddenAnimals", "porcupinesHit", "gameOver", "victory",
    "halfVictory",
    // endings
    "aloneEndingTitle", "aloneEndingText", "easyEndingTitle", "easyEndingText", "hardEndingTitle",
    "hardEndingText", "nightmareEndingTitle", "nightmareEndingText",
    // credits headings
    "communication", "gameDesignAndGameDevelopment", "graphicsAndScenario", "localization",
    "soundDesign", "specialThanks", "voiceActing",
    // crash dialog and bug-report mail
    "bugReportPopupTitle", "bugReportPopupContent", "bugReportMailTitle", "bugReportMailBody"};

// The challenges in the grid's order.
const std::vector<std::string> kChallenges = {
    "order",          "lcd_handheld",   "raccoon",  "wildboar",
    "rabbit_ninja",   "thunder",        "tortoise", "armadillo_overheat",
    "bat_fury",       "mimic",          "bird",     "snake",
    "super_raccoon",  "ghost",          "fox",      "super_bear",
    "bird_fury",      "porcupine_fury", "wolf",     "armadillo",
    "random_raccoon", "skunk_fart",     "rabbit",   "snake_follow",
    "fast",           "shadow",         "skunk",    "bear",
    "protected_wolf", "super_bird",     "frog",     "boss_rush",
    "team",           "gesture",        "bat",      "machine_instructions"};

// The avatars' names are the same in these languages, so their tables leave them to English;
// the sign-in failure exists only in English and French, the others show the English text.
const std::set<std::string> kNamesLeftToEnglish = {"dovu", "zidid"};
// True where a table may leave the key to English. The names may be absent from the four listed
// languages alone, so mayLack("de", "dovu") is true and mayLack("jp", "dovu") false. English gets
// false for both kinds of key.
bool mayLack(std::string_view code, const std::string& key) {
    if (key == "cannotConnectGPlus") return code != "en" && code != "fr";
    return (code == "de" || code == "es" || code == "fr" || code == "pt") &&
           kNamesLeftToEnglish.count(key);
}

std::filesystem::path sourceDir() {
    return pb::sourceTreeDir();
}

// Keys written as a literal first argument of translate(...) anywhere in the code.
std::set<std::string> keysTheCodeAsksFor() {
    // A scan of the source text, not of calls made at run time. A key held in a variable escapes
    // it, which is why the shown keys and the badge and challenge families are added by hand in
    // the test that uses this.
    std::set<std::string> keys;
    // Captures the key from translate("key" and translateWith("key". The \s* also spans line
    // breaks, so a call whose argument sits on the next line is found as well.
    const std::regex call(R"(translate(?:With)?\(\s*"([A-Za-z0-9_]+)\")");
    for (const char* folder : {"src", "lib"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(sourceDir() / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The whole file goes into one named string: matches may cross lines, and the regex
            // iterators point into this string, so it has to outlive the loop.
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it)
                keys.insert((*it)[1]);
        }
    }
    return keys;
}

// Loads the language tables from the source tree before each test. The runtime is a member and so
// exists before SetUp, which lets a test read the lines that loading printed.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override {
        lang = Lang::create({.roots = {sourceDir()}});
        // The last code stays loaded after this loop, so a test that calls translate() loads its
        // own language first.
        for (auto code : Lang::kCodes) lang->load(std::string(code));
        english = lang->table(Lang::kEnglish);
        ASSERT_NE(english, nullptr);
    }

    pbtest::TestRuntime rt;
    std::shared_ptr<Lang> lang;
    // Points at a table inside lang and is usable as long as lang holds it; nothing here owns it.
    const std::unordered_map<std::string, std::string>* english = nullptr;
};

TEST_F(ShippedTables, EveryTableReadsCleanly) {
    for (auto code : Lang::kCodes) EXPECT_NE(lang->table(code), nullptr) << code;
    // The lines come from the loading in SetUp. rfind with position 0 matches at the start of the
    // line alone, so a line that mentions [Lang] further on is no failure.
    for (const auto& line : rt.takeLines())
        EXPECT_EQ(line.rfind("[Lang]", 0), std::string::npos) << line;
}

TEST_F(ShippedTables, EnglishHoldsEveryKeyTheGameAsksFor) {
    std::set<std::string> wanted(kShownKeys.begin(), kShownKeys.end());
    const auto asked = keysTheCodeAsksFor();
    // Guards the scan itself: a pattern or folder that matched nothing would quietly shrink the
    // wanted set.
    EXPECT_TRUE(asked.count("bugReportPopupTitle")) << "the scan finds the code's keys";
    wanted.insert(asked.begin(), asked.end());
    // Each badge needs a title, a requirement and an effect text.
    for (const auto& badge : pb::badgeKeys())
        for (const char* family : {"badgeTitle_", "badgeRequirement_", "badgeEffect_"})
            wanted.insert(family + badge);
    for (const auto& challenge : kChallenges) wanted.insert("challenge_" + challenge);
    for (const auto& key : wanted) EXPECT_TRUE(english->count(key)) << key;
    // Once each wanted key is known to be present, equal sizes mean that the two sets are the
    // same. A text added to the English table therefore fails here until code asks for it or a
    // list above names it.
    EXPECT_EQ(english->size(), wanted.size()) << "English holds a key nothing shows";
}

// Works in both directions: a translation has the English keys, apart from those mayLack()
// excuses, and no key of its own.
TEST_F(ShippedTables, EveryLanguageHasEveryKeyWithTheSamePlaceholdersAsEnglish) {
    for (auto code : Lang::kCodes) {
        const auto* table = lang->table(code);
        ASSERT_NE(table, nullptr) << code;
        for (const auto& [key, text] : *english) {
            const auto it = table->find(key);
            if (it == table->end()) {
                EXPECT_TRUE(mayLack(code, key)) << code << " lacks " << key;
                continue;
            }
            const auto wanted = Lang::placeholders(text);
            // Checked before the comparison, because two texts that both fail to parse would give
            // two empty optionals, and those compare equal.
            ASSERT_TRUE(wanted.has_value()) << "en " << key << ": not a format";
            EXPECT_EQ(Lang::placeholders(it->second), wanted) << code << " " << key;
        }
        for (const auto& [key, text] : *table)
            EXPECT_TRUE(english->count(key)) << code << " has a key English lacks: " << key;
    }
}

TEST_F(ShippedTables, HumanLanguagesAreTranslatedNotCopied) {
    for (const std::string code : {"de", "es", "fr", "jp", "pt", "leet"}) {
        const auto* table = lang->table(code);
        std::size_t same = 0;
        // Each equal text adds 1. at() throws for a key that English doesn't have, which ends the
        // test with an error instead of skewing the count.
        for (const auto& [key, text] : *table) same += english->at(key) == text;
        // Names, "Arcade", "Combo", "Grizzly" and the like may stay as they are.
        EXPECT_LT(same * 100, table->size() * 12) << code << ": " << same << " texts as in English";
    }
}

// Pins the wording, line breaks included, so a deliberate change to one of these texts has to be
// made here as well.
TEST_F(ShippedTables, TheTellingEnglishRowsStandAsWritten) {
    EXPECT_EQ(english->at("stageCleared"), "Stage %s cleared!");
    EXPECT_EQ(english->at("speedrunText"), "Kill 200 animals as fast as possible!");
    EXPECT_EQ(english->at("restartConfirmation"), "Restart?");
    EXPECT_EQ(english->at("quitConfirmation"), "Quit?");
    EXPECT_EQ(english->at("highscoresSynchronizedMessage"),
              "Your high scores have\nbeen synchronized,\nthe scene will be\nreloaded");
    EXPECT_EQ(english->at("badgesSynchronizedMessage"),
              "Your badges have been\nsynchronized, the scene\nwill be reloaded");
    EXPECT_EQ(english->at("dovu"), "Dovu");
    EXPECT_EQ(english->at("zidid"), "Zidid");
}

TEST_F(ShippedTables, EveryLanguageStatesTheStageAndTheSpeedrunCount) {
    for (auto code : Lang::kCodes) {
        // Makes the language current again; translate() takes no code of its own.
        lang->load(std::string(code));
        EXPECT_THAT(lang->translate("stageCleared", 16), ::testing::HasSubstr("16")) << code;
        const std::string goal = lang->translate("speedrunText");
        // The count must stay in digits: a translation that spells out two hundred fails.
        EXPECT_TRUE(goal.find("200") != std::string::npos) << code << ": " << goal;
    }
}

// Leet has its own spelling of the avatar names, in line with mayLack(), which doesn't excuse it.
// The last row also shows that a percent sign comes out once when no argument is passed.
TEST_F(ShippedTables, LeetOffersTheEnglishTextsInItsOwnSpelling) {
    lang->load("leet");
    EXPECT_EQ(lang->translate("stageCleared", 4), "574g3 4 cl34r3d!");
    EXPECT_EQ(lang->translate("dovu"), "D0vu");
    EXPECT_EQ(lang->translate("badgeRequirement_speedrun_speed"), "F1ll 7h3 5p33drun g4ug3 70 95%");
}

}  // namespace
