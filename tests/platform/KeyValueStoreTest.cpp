/*
 * Runs KeyValueBox against real files: most tests save a box, close it by leaving its scope, then
 * damage the file or change its surroundings and open the box again. What a test checks is the
 * values read back, the text of `openReport` or `lastError`, and which files lie in the folder.
 * The fixture supplies the folder, the path of the box "data" and a known set of progress, so a
 * test can tell kept data from defaults. Changes behind the box's back go through `boxfiles::exec`
 * or raw bytes; limits and mounts that would disturb the whole process are applied in a child,
 * whose exit code names the step that failed.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BoxFiles.h"
#include "platform/KeyValueStore.h"
#include "support/TestRuntime.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::KeyValueBox;

// The stored value, or a marker no test stores.
json stored(const KeyValueBox& box, const std::string& key) {
    // A missing key yields the marker instead of a null dereference, so a comparison fails with a
    // readable message. Indexing the marker by a key, as in `stored(box,
    // "highscores")["level40"]`, throws a json type error, which gtest also counts as a failure.
    const auto record = box.retrieve(key);
    return record ? *record : json("<absent>");
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SaveBoxTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The `error_code` overload keeps a failed removal from throwing; some tests leave the
        // folder replaced or already emptied.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // A box with a little progress in it, saved and closed.
    void saveProgress() {
        // The box is a local, so it is closed on return and callers may rewrite its file. An
        // ASSERT that fails here leaves only this helper; the calling test goes on.
        KeyValueBox box(folder, "data");
        box.store("volume", 0.5);
        box.store("lang", "fr");
        // Forty entries of about 90 characters make close to 4 KB of JSON, so the file holds more
        // than a few tiny rows.
        json highscores = json::object();
        for (int level = 1; level <= 40; ++level)
            highscores["level" + std::to_string(level)] = {{"score", level * 1000},
                                                           {"name", std::string(60, 'x')}};
        box.store("highscores", highscores);
        ASSERT_TRUE(box.save()) << box.lastError();
    }

    // Checks the data of `saveProgress` through a fresh box, so any other box or lock on the file
    // should be gone first. `keys` is the full number of records: 3 for the saved progress alone,
    // 4 when a test has added one more.
    void expectProgressKept(std::size_t keys = 3) {
        KeyValueBox box(folder, "data");
        EXPECT_EQ(box.openReport(), "");
        ASSERT_TRUE(box.retrieve("volume"));
        EXPECT_EQ(stored(box, "volume"), 0.5);
        EXPECT_EQ(stored(box, "lang"), "fr");
        EXPECT_EQ(stored(box, "highscores")["level40"]["score"], 40000);
        EXPECT_EQ(box.all().size(), keys);
    }

    // Lists the boxes moved or copied aside, counting each once: a `-wal` or `-shm` companion
    // carries the same ".broken-" mark and would inflate the count. The order is that of the
    // directory, which is unspecified, so callers expecting several must sort. The iterator throws
    // if the folder does not exist.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (contains(entry.path().filename().string(), ".broken-") &&
                !contains(entry.path().filename().string(), "-wal") &&
                !contains(entry.path().filename().string(), "-shm"))
                found.push_back(entry.path());
        return found;
    }

    // Must stay declared before `file`, whose initializer reads it: members are initialized in
    // order of declaration.
    fs::path folder = pbtest::makeTempDir("pb-box");
    fs::path file = folder / "data.sqlite";
};

TEST_F(SaveBoxTest, RecordsAreSharedAndKeysAreDataNotSql) {
    // If keys were pasted into the SQL text, the quote would end the literal and the rest would
    // drop the table. It has to come back as an ordinary key.
    const std::string nasty = "x'); DROP TABLE kv; --";
    // The explicit length keeps the NUL and the "b". Built from the bare literal, the string would
    // stop at "a" and collide with the key "a" stored below; 2 and 3 coming back separately shows
    // that keys are not cut at a NUL.
    const std::string withNul = std::string("a\0b", 3);
    {
        KeyValueBox box(folder, "data");
        box.store("progress", {{"level", 1}});
        box.store(nasty, 1);
        box.store(withNul, 2);
        box.store(std::string("a"), 3);
        box.store("gone", true);
        ASSERT_TRUE(box.save());
        // Two readers hold the same record; a change through one is saved.
        auto mine = box.retrieve("progress");
        // The first save has already written level 1, and no `store` follows the change to 7. The
        // second save must notice the change through the shared record by itself.
        auto theirs = box.retrieve("progress");
        (*mine)["level"] = 7;
        EXPECT_EQ((*theirs)["level"], 7);
        box.erase("gone");
        ASSERT_TRUE(box.save());
    }
    KeyValueBox box(folder, "data");
    EXPECT_EQ(box.openReport(), "");
    EXPECT_EQ(stored(box, "progress"), (json{{"level", 7}}));
    EXPECT_EQ(stored(box, nasty), 1);
    EXPECT_EQ(stored(box, withNul), 2);
    EXPECT_EQ(stored(box, "a"), 3);
    EXPECT_FALSE(box.has("gone"));
}

TEST_F(SaveBoxTest, BoxNamesMustBePlainFileNames) {
    for (const std::string& bad :
         std::vector<std::string>{"", "../data", "a/b", "data.sqlite", "with space", "caf\xc3\xa9",
                                  std::string(65, 'a')}) {
        // Both ways to a box are tried, since a check in only one of them would let the other
        // create a file outside the folder or under an odd name.
        EXPECT_THROW(KeyValueBox(folder, bad), std::invalid_argument) << bad;
        platform::KeyValueStore store(folder);
        EXPECT_THROW(store.box(bad), std::invalid_argument) << bad;
    }
    platform::KeyValueStore store(folder);
    EXPECT_EQ(store.box("game-services_1").path(), folder / "game-services_1.sqlite");
    // Asking twice for a name must give the same object; two boxes on one file would each hold
    // their own records.
    EXPECT_EQ(&store.box("data"), &store.box("data"));
    // Shows that the refused names left no box file behind, and that opening a box creates its
    // file even without a save. A companion such as `data.sqlite-wal` has the extension
    // ".sqlite-wal" and is not counted.
    std::vector<std::string> boxes;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".sqlite") boxes.push_back(entry.path().filename());
    std::sort(boxes.begin(), boxes.end());
    EXPECT_EQ(boxes, (std::vector<std::string>{"data.sqlite", "game-services_1.sqlite"}));
}

// --- A box that cannot be read.

struct Breakage {
    // `breakIt` is a plain function pointer, so the lambdas in the table cannot capture anything;
    // the path comes in as the argument. It runs while no box has the file open.
    const char* what;
    void (*breakIt)(const fs::path& file);
};

const Breakage breakages[] = {
    {"garbage bytes",
     [](const fs::path& file) {
         std::string garbage(9000, '\0');
         // A fixed start makes the garbage the same on each run. Unsigned arithmetic wraps: 7
         // becomes 3429651764, and its bits 16 to 23 give 108, the letter "l". An SQLite file
         // starts with "S", so the first byte already rules out a database.
         std::uint32_t x = 7;
         for (auto& c : garbage) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
         boxfiles::writeBytes(file, garbage);
     }},
    {"a truncated file",
     [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    {"a table of another shape",
     [](const fs::path& file) {
         // Here the database itself stays sound and only the `value` column is gone, so a check of
         // the file's integrity alone would not catch it.
         ASSERT_EQ(boxfiles::exec(file, "DROP TABLE kv; CREATE TABLE kv (key TEXT, other TEXT);"),
                   "");
     }},
};

TEST_F(SaveBoxTest, UnreadableBoxIsMovedAsideAndStartsFromDefaults) {
    for (const auto& breakage : breakages) {
        SCOPED_TRACE(breakage.what);
        // The cases share one fixture, so the folder is emptied each time; otherwise a file set
        // aside by an earlier case would break the count of one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        saveProgress();
        breakage.breakIt(file);
        // Read after the damage but before the box is opened, because opening moves the file away
        // from this path.
        const std::string brokenBytes = boxfiles::readBytes(file);
        {
            KeyValueBox box(folder, "data");
            EXPECT_TRUE(box.all().empty());
            const auto aside = asideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(boxfiles::readBytes(aside[0]), brokenBytes) << "kept for diagnosis";
            EXPECT_TRUE(contains(box.openReport(), file.string())) << box.openReport();
            EXPECT_TRUE(contains(box.openReport(), "kept as " + aside[0].string()))
                << box.openReport();
            box.store("lang", "de");
            ASSERT_TRUE(box.save()) << box.lastError();
        }
        // The move is reported only by the opening that made it. This second opening finds the
        // replacement box in place and must be silent.
        KeyValueBox box(folder, "data");
        EXPECT_EQ(box.openReport(), "");
        EXPECT_EQ(stored(box, "lang"), "de");
        EXPECT_EQ(boxfiles::quickCheck(file), "ok");
    }
}

// --- Values that cannot be read back cost only their own key.

TEST_F(SaveBoxTest, AnUnreadableValueIsLeftOutAndEveryOtherKeyKept) {
    // 140000 characters in all, far past the 64 levels a value may have. A reader that recursed
    // once per bracket could run out of stack before it refused the value.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    // The value column may hold anything once the table is made without its rule.
    const std::string anyValue =
        "CREATE TABLE kv2 (key TEXT PRIMARY KEY NOT NULL, value); INSERT INTO kv2 SELECT * FROM "
        "kv; DROP TABLE kv; ALTER TABLE kv2 RENAME TO kv; ";
    struct Unreadable {
        const char* what;
        std::string sql;
        std::string key;  // the key left out
        std::string why;  // a piece of the reason given
    };
    // The reported column can be worked out: in `{"a": [[[` the brace at column 1 is level 1 and
    // the first bracket, at column 7, is level 2. Level n therefore sits at column n + 5, and
    // level 65, the first one too deep, at column 70. Cases that need a blob, NULL or number in
    // the value column put `anyValue` first, since the table as the box makes it would not take
    // them.
    const Unreadable cases[] = {
        {"not JSON", "UPDATE kv SET value = '{\"score\": 1' WHERE key = 'lang';", "lang",
         "not JSON: {\"score\": 1"},
        {"NaN", "INSERT INTO kv VALUES ('futureKey', 'NaN');", "futureKey", "not JSON: NaN"},
        {"deep nesting", "INSERT INTO kv VALUES ('futureKey', '" + deep + "');", "futureKey",
         "nested deeper than 64 levels"},
        {"deep nesting under a known key",
         "UPDATE kv SET value = '{\"a\": " + deep + "}' WHERE key = 'lang';", "lang",
         "nested deeper than 64 levels at line 1, column 70 (key a)"},
        {"bad UTF-8", "UPDATE kv SET value = CAST(x'22636166c322' AS TEXT) WHERE key = 'lang';",
         "lang", "not JSON"},
        {"a blob", anyValue + "UPDATE kv SET value = x'7b7d' WHERE key = 'lang';", "lang",
         "the value is a blob"},
        {"NULL", anyValue + "UPDATE kv SET value = NULL WHERE key = 'lang';", "lang",
         "the value is NULL"},
        {"a bare number", anyValue + "UPDATE kv SET value = 12 WHERE key = 'lang';", "lang",
         "the value is a bare number"},
        {"a key that is a blob", "INSERT INTO kv VALUES (x'ff00', '1');", std::string("\xff\0", 2),
         "the key is not a text"},
        {"a key that is not UTF-8", "INSERT INTO kv VALUES (CAST(x'c328' AS TEXT), '1');", "\xc3(",
         "the key is not UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        saveProgress();
        ASSERT_EQ(boxfiles::exec(file, c.sql), "");
        const std::string brokenBytes = boxfiles::readBytes(file);
        {
            KeyValueBox box(folder, "data");
            // One bad row must give exactly one entry, even where the value is damaged in many
            // places or the key itself is unusable.
            ASSERT_EQ(box.droppedValues().size(), 1u) << box.openReport();
            EXPECT_EQ(box.droppedValues()[0].key, c.key);
            EXPECT_TRUE(contains(box.droppedValues()[0].why, c.why)) << box.droppedValues()[0].why;
            // The two deep cases hold over 140000 characters; the reason may quote only a short
            // piece of them.
            EXPECT_LT(box.droppedValues()[0].why.size(), 200u) << "the value is cut";
            EXPECT_EQ(stored(box, "volume"), 0.5);
            EXPECT_EQ(stored(box, "highscores")["level40"]["score"], 40000);
            // Only the cases that damage "lang" lose it. Where the bad row has a key of its own,
            // "lang" must still read "fr".
            EXPECT_EQ(stored(box, "lang"), c.key == "lang" ? json("<absent>") : json("fr"));
            // The file as it was, for diagnosis; the box itself stays in place.
            const auto aside = asideFiles();
            // Unlike a box that cannot be read at all, this one keeps its readable rows in place,
            // so the file set aside is a copy with the same bytes.
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(boxfiles::readBytes(aside[0]), brokenBytes);
            EXPECT_TRUE(contains(box.openReport(), "kept as " + aside[0].string()))
                << box.openReport();
            box.store("lang", "de");
            ASSERT_TRUE(box.save()) << box.lastError();
        }
        // The save removed the unreadable row: the next start is clean.
        KeyValueBox box(folder, "data");
        EXPECT_EQ(box.openReport(), "");
        EXPECT_TRUE(box.droppedValues().empty());
        EXPECT_EQ(stored(box, "lang"), "de");
        EXPECT_EQ(stored(box, "volume"), 0.5);
        // Three in all the cases: if "lang" was dropped, two keys remained and the store added it
        // back; if another row was dropped, all three remained and the store only replaced "lang".
        EXPECT_EQ(box.all().size(), 3u);
        EXPECT_EQ(boxfiles::quickCheck(file), "ok");
    }
}

// A number no double can hold costs only itself: it reads as null, and the
// game's repairs put its default in its place.
TEST_F(SaveBoxTest, ANumberTooBigReadsAsNullAndTheRestOfItsValueStays) {
    saveProgress();
    ASSERT_EQ(boxfiles::exec(file,
                             "UPDATE kv SET value = '{\"easy\": 1e400, \"hard\": 1200, "
                             "\"list\": [-1e999, 2, \"1e400\"]}' WHERE key = 'highscores';"),
              "");
    // A double ends near 1.8e308, so 1e400 and -1e999 become null, while 1200, 2 and the quoted
    // "1e400" stay. That makes the two numbers counted in the report below.
    const json asRead = {{"easy", nullptr}, {"hard", 1200}, {"list", {nullptr, 2, "1e400"}}};
    {
        KeyValueBox box(folder, "data");
        EXPECT_TRUE(box.droppedValues().empty());
        EXPECT_EQ(stored(box, "highscores"), asRead)
            << "a text that looks like a number is left alone";
        EXPECT_EQ(box.openReport(), "box " + file.string() +
                                        ": 2 numbers too large for a number read as null under key "
                                        "\"highscores\"");
        EXPECT_TRUE(asideFiles().empty());
    }
    // The next save writes what was read, though nobody asked for the key,
    // so the next start has nothing to report.
    {
        // Uses `has` and no `retrieve`, so no record is handed out that could mark the key as
        // changed. The save must write it because reading altered it.
        KeyValueBox untouched(folder, "data");
        ASSERT_TRUE(untouched.has("highscores"));
        ASSERT_TRUE(untouched.save()) << untouched.lastError();
    }
    KeyValueBox again(folder, "data");
    EXPECT_EQ(again.openReport(), "");
    EXPECT_EQ(stored(again, "highscores"), asRead);
}

TEST_F(SaveBoxTest, ABoxBrokenAgainKeepsEveryEarlierBrokenFile) {
    saveProgress();
    for (int time = 0; time < 3; ++time) {
        // The box of the previous round closed at the end of its loop body, so the file can be
        // overwritten. The rounds follow each other quickly, so names for the files set aside must
        // not rely on time alone to differ.
        boxfiles::writeBytes(file, "not a box " + std::to_string(time));
        KeyValueBox box(folder, "data");
        EXPECT_TRUE(box.all().empty());
        ASSERT_TRUE(box.save());
    }
    std::vector<std::string> kept;
    for (const auto& aside : asideFiles()) kept.push_back(boxfiles::readBytes(aside));
    // Sorted because the directory gives no order; comparing contents shows that no later file
    // replaced an earlier one.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"not a box 0", "not a box 1", "not a box 2"}));
}

TEST_F(SaveBoxTest, ABoxThatCannotBeOpenedIsLeftAloneAndNotSavedOver) {
    // What is not damage is no reason to move anything: the box runs on
    // defaults and refuses to save over a file it could not read.
    {
        SCOPED_TRACE("locked by another copy of the game");
        saveProgress();
        // A second connection in this same process plays the other copy of the game. Its UPDATE
        // sets values to themselves, so the data stays comparable while the transaction holds the
        // lock.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other,
                               "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                               "UPDATE kv SET value = value WHERE key = 'lang';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        {
            KeyValueBox box(folder, "data");
            EXPECT_TRUE(contains(box.openReport(), file.string())) << box.openReport();
            EXPECT_FALSE(contains(box.openReport(), "kept as")) << box.openReport();
            EXPECT_TRUE(box.all().empty());
            box.store("lang", "de");
            // The box started empty, so letting this save through would replace the real progress
            // with defaults plus one key.
            EXPECT_FALSE(box.save());
            EXPECT_TRUE(contains(box.lastError(), file.string())) << box.lastError();
        }
        // In exclusive locking mode the commit alone does not give the lock back; closing the
        // connection does. Both must come before `expectProgressKept` opens the file.
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_TRUE(asideFiles().empty());
        expectProgressKept();
    }
    {
        SCOPED_TRACE("a folder in the box's place");
        fs::remove_all(folder);
        // Creates the folder and, in it, a directory named like the box file. It has a child so
        // that the last check can tell that nothing was moved or cleared.
        fs::create_directories(file / "inside");
        KeyValueBox box(folder, "data");
        EXPECT_TRUE(contains(box.openReport(), file.string())) << box.openReport();
        box.store("lang", "de");
        EXPECT_FALSE(box.save());
        EXPECT_TRUE(contains(box.lastError(), file.string())) << box.lastError();
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_TRUE(fs::is_directory(file / "inside"));
    }
}

// --- Saves that fail keep the previous data and name the box file.

TEST_F(SaveBoxTest, ValuesJsonCannotHoldFailTheSaveAndKeepThePreviousData) {
    saveProgress();
    // The json library would quietly write NaN and infinity as null, so the box has to find them
    // itself. Broken UTF-8 is different: there the library's `dump` throws by default, and that
    // must come out as a failed save.
    const std::pair<const char*, json> unwritable[] = {
        {"not a number", std::nan("")},
        {"infinity", {{"best", HUGE_VAL}}},
        {"broken text", std::string("caf\xc3")},
    };
    for (const auto& [what, value] : unwritable) {
        SCOPED_TRACE(what);
        {
            KeyValueBox box(folder, "data");
            // A valid change beside the bad one. Since `expectProgressKept` still wants "fr", it
            // shows that a save is all or nothing and does not write the good keys alone.
            box.store("lang", "de");
            box.store("volume", value);
            EXPECT_FALSE(box.save());
            EXPECT_TRUE(contains(box.lastError(), file.string())) << box.lastError();
            EXPECT_TRUE(contains(box.lastError(), "\"volume\"")) << box.lastError();
        }
        expectProgressKept();
    }
    {
        SCOPED_TRACE("nested too deep");
        json deep = 1;  // built by moves: copying it would recurse as deep
        for (int i = 0; i < 70000; ++i) {
            json outer = json::array();
            outer.push_back(std::move(deep));
            deep = std::move(outer);
        }
        {
            KeyValueBox box(folder, "data");
            box.store("volume", std::move(deep));
            EXPECT_FALSE(box.save());
            EXPECT_TRUE(contains(box.lastError(),
                                 "\"volume\" cannot be written: it is nested "
                                 "deeper than 64 levels"))
                << box.lastError();
        }
        expectProgressKept();
    }
}

TEST_F(SaveBoxTest, AFullDiskFailsTheSaveAndKeepsThePreviousData) {
    saveProgress();
    // Leaves 8 KB of growth over the saved file, far less than the 200000 characters stored below,
    // so the write must hit the limit.
    const auto limit = static_cast<rlim_t>(fs::file_size(file) + 8192);
    // The limit and the ignored signal hold for a whole process, so they are set in a child. A
    // failed gtest check there would not reach the parent's results; the return code carries the
    // outcome instead, a different number for each step.
    const int status = boxfiles::inChild([&] {
        // The file-size limit plays the full disk; root is bound by it too.
        ::signal(SIGXFSZ, SIG_IGN);
        KeyValueBox box(folder, "data");
        if (!box.openReport().empty()) return 10;
        // Only the soft limit is lowered. With the hard limit left unlimited, the child may raise
        // the soft one again further down.
        rlimit small{limit, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 11;
        box.store("lang", "de");
        box.store("savedGame", std::string(200000, 's'));
        if (box.save()) return 12;
        if (!contains(box.lastError(), file.string())) return 13;
        // Once there is room again the same box saves.
        rlimit none{RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return 14;
        // Takes back the value that did not fit. The changes pending from the failed save must not
        // stop the next one, and `gameRated` proves that this one really wrote something.
        box.erase("savedGame");
        box.store("lang", "fr");
        box.store("gameRated", true);
        return box.save() ? 0 : 15;
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    KeyValueBox box(folder, "data");
    EXPECT_EQ(box.openReport(), "");
    EXPECT_EQ(stored(box, "lang"), "fr");
    EXPECT_FALSE(box.has("savedGame"));
    EXPECT_EQ(stored(box, "gameRated"), true);
    EXPECT_EQ(boxfiles::quickCheck(file), "ok");
}

// Makes `folder` read-only for this (child) process, root included, with a
// read-only bind mount in a mount namespace of its own.
int makeReadOnly(const fs::path& folder) {
    // The order matters. The new namespace comes first, and its mounts are made private so that
    // nothing spreads back to the parent. The folder is then bound onto itself to become a mount
    // of its own, and only a second call can make that read-only, because the first bind ignores
    // the flag. The codes 20 to 23 stay clear of those the test returns.
    if (::unshare(CLONE_NEWNS) != 0) return 20;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 21;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return 22;
    if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return 23;
    return 0;
}

// Creating a mount namespace needs privileges that many containers and plain users lack, so it is
// tried on a spare folder first. The mount ends with the child, which lets the parent remove the
// folder.
bool mountNamespacesWork() {
    const auto probe = pbtest::makeTempDir("pb-ro-probe");
    const int status = boxfiles::inChild([&] { return makeReadOnly(probe); });
    fs::remove(probe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SaveBoxTest, AReadOnlyFolderFailsTheSaveAndKeepsThePreviousData) {
    if (!mountNamespacesWork())
        GTEST_SKIP() << "no mount namespaces here; the full-disk case covers the failed write";
    saveProgress();
    // Read-only from a clean close, and with the journal of a killed session beside it.
    for (const bool journalLeft : {false, true}) {
        SCOPED_TRACE(journalLeft ? "journal left" : "clean");
        if (journalLeft) {
            // SIGKILL runs no destructors, so the box never closes and its `-wal` file stays. Code
            // 40 tells a failed save from the intended kill, and the check for a signal below
            // catches either return.
            const int killed = boxfiles::inChild([&] {
                KeyValueBox box(folder, "data");
                box.store("gameRated", true);
                if (!box.save()) return 40;
                ::raise(SIGKILL);
                return 41;
            });
            ASSERT_TRUE(WIFSIGNALED(killed));
            ASSERT_TRUE(fs::exists(folder / "data.sqlite-wal"));
        }
        const int status = boxfiles::inChild([&] {
            if (const int rc = makeReadOnly(folder)) return rc;
            KeyValueBox box(folder, "data");
            // Inside the child the folder is already read-only when the box opens, so the trouble
            // must be reported at once, but not treated as damage.
            if (!contains(box.openReport(), file.string())) return 30;
            if (contains(box.openReport(), "kept as")) return 31;
            box.store("lang", "de");
            box.erase("volume");
            if (box.save()) return 32;
            return contains(box.lastError(), file.string()) ? 0 : 33;
        });
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(asideFiles().empty());
        // The parent's view of the folder was never read-only, so it can open the box normally.
        // After the killed session `gameRated` must be there too, recovered from the journal,
        // which makes four keys.
        expectProgressKept(journalLeft ? 4 : 3);
    }
}

// --- The folder vanishes while the game runs.

TEST_F(SaveBoxTest, AVanishedFolderIsMadeAgainAndTheWholeBoxWritten) {
    KeyValueBox box(folder, "data");
    box.store("lang", "fr");
    box.store("volume", 0.5);
    ASSERT_TRUE(box.save());

    // The box is still open. On Linux its deleted files stay writable through the open handles, so
    // a save could seem to succeed and leave nothing on disk; hence the check through a second box
    // opened by path.
    fs::remove_all(folder);
    box.store("lang", "de");
    ASSERT_TRUE(box.save()) << box.lastError();
    {
        KeyValueBox reopened(folder, "data");
        EXPECT_EQ(reopened.openReport(), "");
        EXPECT_EQ(stored(reopened, "lang"), "de");
        EXPECT_EQ(stored(reopened, "volume"), 0.5) << "unchanged keys are written too";
    }

    // A file where the folder was: nothing can be written, and the error says where.
    fs::remove_all(folder);
    boxfiles::writeBytes(folder, "in the way");
    box.store("lang", "it");
    EXPECT_FALSE(box.save());
    EXPECT_TRUE(contains(box.lastError(), file.string())) << box.lastError();

    // Removes the plain file that stood in the way. No store follows, so the save must still hold
    // "it" from the failed attempt and again write the whole box, volume included.
    fs::remove(folder);
    ASSERT_TRUE(box.save()) << box.lastError();
    KeyValueBox reopened(folder, "data");
    EXPECT_EQ(stored(reopened, "lang"), "it");
    EXPECT_EQ(stored(reopened, "volume"), 0.5);
}

}  // namespace

// --- A failed save is heard once and retried; a save writes only what changed.

TEST_F(SaveBoxTest, AFailedSaveIsReportedOnceAndRetriedUntilItLands) {
    saveProgress();
    KeyValueBox box(folder, "data");
    std::vector<std::string> reports;
    box.onReport([&](const std::string& line) { reports.push_back(line); });
    // A store that refuses writes, as a full disk does.
    ASSERT_EQ(boxfiles::exec(file,
                             "CREATE TRIGGER refuse BEFORE INSERT ON kv "
                             "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END;"),
              "");
    box.store("savedGame", {{"level", 4}});
    box.erase("volume");
    EXPECT_FALSE(box.save());
    EXPECT_TRUE(box.failing());
    // One more change between two failures: it must join the pending ones without causing a second
    // report.
    box.store("gameRated", true);
    EXPECT_FALSE(box.save());
    ASSERT_EQ(reports.size(), 1u) << "a retry that fails the same way says nothing";
    EXPECT_TRUE(contains(reports[0], file.string())) << reports[0];
    EXPECT_TRUE(contains(reports[0], "disk is full")) << reports[0];
    {
        KeyValueBox other(folder, "data");
        EXPECT_EQ(stored(other, "volume"), 0.5) << "nothing already saved is lost";
        EXPECT_FALSE(other.has("savedGame"));
    }

    ASSERT_EQ(boxfiles::exec(file, "DROP TRIGGER refuse;"), "");
    // Nothing is stored after the trigger is gone, so this save has only the remembered changes to
    // write: two stores and one erase.
    ASSERT_TRUE(box.save()) << box.lastError();
    EXPECT_FALSE(box.failing());
    ASSERT_EQ(reports.size(), 2u);
    // The second report marks the end of the failure, so a listener hears one line when saving
    // breaks and one when it works again.
    EXPECT_EQ(reports[1], "box " + file.string() + " saved again");
    KeyValueBox reopened(folder, "data");
    EXPECT_EQ(stored(reopened, "savedGame")["level"], 4) << "the refused changes were retried";
    EXPECT_EQ(stored(reopened, "gameRated"), true);
    EXPECT_FALSE(reopened.has("volume"));
    EXPECT_EQ(stored(reopened, "highscores")["level40"]["score"], 40000);
}

// A save looks only at the records handed out or stored since they were read
// (bench_save_box shows what that saves): a change through a shared record,
// a store and an erase are written, and what nobody touched stays as it is.
TEST_F(SaveBoxTest, ASaveWritesWhatChangedThroughRecordsStoresAndErases) {
    {
        KeyValueBox box(folder, "data");
        for (int i = 0; i < 1000; ++i) box.store("junk" + std::to_string(i), i);
        box.store("lang", "fr");
        ASSERT_TRUE(box.save());
    }
    // A fresh box, so its records come from the file and none counts as stored or handed out yet.
    KeyValueBox box(folder, "data");
    // Rewritten behind the box's back: a save writing keys nobody touched would undo it.
    ASSERT_EQ(boxfiles::exec(file, "UPDATE kv SET value = '-1' WHERE key = 'junk7';"), "");
    (*box.retrieve("lang")) = "de";  // changed through the shared record
    // The save has one changed record and one erase to write. `junk7` was read as 7 before the
    // file was set to -1, so a save of all keys would put 7 back and fail the check for -1 below.
    box.erase("junk3");
    ASSERT_TRUE(box.save()) << box.lastError();
    KeyValueBox reopened(folder, "data");
    EXPECT_EQ(stored(reopened, "lang"), "de");
    EXPECT_FALSE(reopened.has("junk3"));
    EXPECT_EQ(stored(reopened, "junk7"), -1);
    EXPECT_EQ(stored(reopened, "junk999"), 999);
}

TEST_F(SaveBoxTest, ABoxFileThatIsALinkIsNeitherReadNorWritten) {
    const fs::path elsewhere = folder / "elsewhere.sqlite";
    {
        KeyValueBox target(folder, "elsewhere");
        target.store("lang", "fr");
        ASSERT_TRUE(target.save());
    }
    // The link takes the place of the box "data" and points at a sound box, so a box that followed
    // it would open without trouble and read "fr".
    fs::create_symlink(elsewhere, file);
    {
        KeyValueBox box(folder, "data");
        EXPECT_TRUE(contains(box.openReport(), file.string())) << box.openReport();
        EXPECT_FALSE(box.has("lang"));
        box.store("lang", "de");
        EXPECT_FALSE(box.save());
    }
    KeyValueBox target(folder, "elsewhere");
    EXPECT_EQ(stored(target, "lang"), "fr");
    // Together with the unchanged "fr", this shows that the refused save neither wrote through the
    // link nor replaced it with a new file.
    EXPECT_TRUE(fs::is_symlink(file));
}
