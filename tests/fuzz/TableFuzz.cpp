#include "fuzz/TableFuzz.h"

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "config/Badges.h"
#include "config/DataFile.h"
#include "config/Debug.h"
#include "config/DefaultSaveFile.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/Levels.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/SaveBox.h"
#include "config/SavedNumber.h"
#include "config/Sounds.h"
#include "game/modes/SavedRun.h"
#include "game/stats/GameStats.h"
#include "platform/Assets.h"
#include "platform/BoxValue.h"
#include "platform/JsonLimits.h"
#include "platform/KeyValueStore.h"
#include "platform/Replay.h"
#include "tessomar/Lang.h"
#include "tessomar/SoundCatalogue.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace pbfuzz {

namespace {

[[noreturn]] void finding(const std::string& what) {
    throw std::logic_error(what);
}

// Whatever the box held, after start-up every defaulted key has its shape, and
// the box can be written.
void checkStartedBox(platform::KeyValueBox& box, bool android) {
    pb::updateSaveBox(box, {.isAndroid = android, .log = {}});
    for (const auto& d : pb::defaultSaveFile()) {
        const auto record = box.retrieve(d.key);
        if (!record) finding("the default of " + d.key + " is missing");
        if (pb::repairSaveValue(d.key, *record, {}))
            finding(d.key + " still had the wrong shape after start-up");
    }
    if (!box.save()) finding("a started box could not be saved: " + box.lastError());
}

// Each "key<TAB>value" line of the rows; a line without a tab is a key without a value.
template <class F>
void forEachRow(std::string_view rows, F&& row) {
    std::size_t start = 0;
    while (start < rows.size()) {
        auto end = rows.find('\n', start);
        if (end == std::string_view::npos) end = rows.size();
        const auto line = rows.substr(start, end - start);
        start = end + 1;
        const auto tab = line.find('\t');
        row(line.substr(0, tab), tab == std::string_view::npos
                                     ? std::nullopt
                                     : std::optional<std::string_view>(line.substr(tab + 1)));
    }
}

void feedSaveBox(const nlohmann::json& stored) {
    platform::KeyValueBox box({}, "data");  // in memory; its save still writes every value out
    if (stored.is_object())
        for (const auto& item : stored.items()) box.store(item.key(), item.value());
    checkStartedBox(box, stored.contains("android"));
}

// An empty box in memory: the value column without its rule, so a row may
// hold NULL.
class MemoryBox {
public:
    MemoryBox() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
            sqlite3_exec(db_, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);", nullptr,
                         nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv VALUES (?1, ?2);", -1, &insert_,
                               nullptr) != SQLITE_OK)
            finding("cannot make a box in memory");
    }
    ~MemoryBox() {
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    MemoryBox(const MemoryBox&) = delete;
    MemoryBox& operator=(const MemoryBox&) = delete;

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            finding(std::string("the box in memory refused ") + sql + ": " + sqlite3_errmsg(db_));
    }
    // `keys` gets the keys of the rows it took.
    void insert(std::string_view rows, std::set<std::string>& keys) {
        forEachRow(rows, [&](std::string_view key, std::optional<std::string_view> value) {
            sqlite3_reset(insert_);
            sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_TRANSIENT);
            if (!value)
                sqlite3_bind_null(insert_, 2);
            else
                sqlite3_bind_text(insert_, 2, value->data(), static_cast<int>(value->size()),
                                  SQLITE_TRANSIENT);
            if (sqlite3_step(insert_) == SQLITE_DONE) keys.emplace(key);
        });
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
    }
    // The file's bytes as this connection sees them, uncommitted pages included.
    std::string image() {
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
        if (!bytes || size < 100) finding("cannot take the box out of memory");
        std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        sqlite3_free(bytes);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

// Box files made in memory, not row by row on disk. One database serves
// every input: the rows go in within a transaction, the file is taken out as
// it stands in that transaction, and the transaction is rolled back. So every
// input starts from the same empty box, however many came before, and nothing
// is parsed again. (A database in memory keeps no change counter, so a commit
// would write no other byte.)
class BoxImages {
public:
    BoxImages() {
        // Were a commit ever to write more, every image would be wrong.
        const std::string rows = "a\t1\nb\t{\"c\": [2]}\nnull";
        MemoryBox committed;
        std::set<std::string> keys;
        committed.exec("BEGIN;");
        committed.insert(rows, keys);
        committed.exec("COMMIT;");
        if (make(rows, keys) != walMode(committed.image()))
            finding("a box image taken out of its transaction is not the committed one");
    }

    // The box file holding these rows; `keys` gets the keys it holds.
    std::string make(std::string_view rows, std::set<std::string>& keys) {
        memory_.exec("BEGIN;");
        memory_.insert(rows, keys);
        std::string image = memory_.image();
        memory_.exec("ROLLBACK;");
        return walMode(std::move(image));
    }

private:
    // As the game leaves its boxes.
    static std::string walMode(std::string image) {
        image[18] = image[19] = 2;
        return image;
    }

    MemoryBox memory_;
};

// A folder of this process's own under TMPDIR (in memory, from scripts/fuzz),
// gone when the process ends.
class FuzzFolder {
public:
    explicit FuzzFolder(const std::string& name) {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                ("pb-fuzz-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// A box file with these rows as they are, one "key<TAB>value" a line (a line
// without a tab is a key with a NULL value), opened as start-up opens it:
// every row is kept as its reader reads it or left out by name, and a file
// that loses rows is first kept aside as it was. What start-up makes of the
// values is the "save" entry's, and what a save writes the "boxsave" entry's.
void feedBoxFile(std::string_view rows) {
    static BoxImages images;
    static const FuzzFolder folder("box");
    std::set<std::string> keys;
    const auto image = images.make(rows, keys);
    {
        std::ofstream out(folder.path() / "data.sqlite", std::ios::binary | std::ios::trunc);
        if (!out.write(image.data(), static_cast<std::streamsize>(image.size())))
            finding("cannot write the box file");
    }
    const platform::KeyValueBox box(folder.path(), "data");
    std::set<std::string> dropped;
    for (const auto& value : box.droppedValues()) {
        if (value.why.empty()) finding("a value was left out without a reason");
        if (!dropped.insert(value.key).second || box.has(value.key))
            finding("key both kept and left out");
    }
    for (const auto& key : keys)
        if (!dropped.count(key) && !box.has(key)) finding("a row was neither kept nor left out");
    const std::string keptAs = "the original is kept as ";
    const auto aside = box.openReport().find(keptAs);
    if (dropped.empty() != (aside == std::string::npos))
        finding("rows left out without the original kept aside: " + box.openReport());
    if (aside != std::string::npos) {
        const std::filesystem::path copy = box.openReport().substr(aside + keptAs.size());
        if (fileBytes(copy) != image) finding("the copy kept aside is not the original");
        std::filesystem::remove(copy);
        std::filesystem::remove(copy.string() + "-wal");  // the journal's, empty here
    }
}

// What a save wrote, read by a plain reader of the file.
class BoxReader {
public:
    explicit BoxReader(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "SELECT key, value FROM kv;", -1, &rows_, nullptr) != SQLITE_OK)
            finding("cannot read the saved box: " + std::string(sqlite3_errmsg(db_)));
    }
    ~BoxReader() {
        sqlite3_finalize(rows_);
        sqlite3_close(db_);
    }
    BoxReader(const BoxReader&) = delete;
    BoxReader& operator=(const BoxReader&) = delete;

    // The file must hold exactly these keys and values.
    void expect(const std::map<std::string, nlohmann::json>& values) {
        std::size_t count = 0;
        int rc;
        while ((rc = sqlite3_step(rows_)) == SQLITE_ROW) {
            ++count;
            const auto it = values.find(text(0));
            if (it == values.end()) finding("the saved box holds a key erased or never stored");
            if (nlohmann::json::parse(text(1), nullptr, false) != it->second)
                finding("a key that does not hold what was saved");
        }
        sqlite3_reset(rows_);
        if (rc != SQLITE_DONE)
            finding("the saved box cannot be read: " + std::string(sqlite3_errmsg(db_)));
        if (count != values.size()) finding("the saved box lacks keys that were saved");
    }

private:
    std::string text(int column) const {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(rows_, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(rows_, column));
        return data ? std::string(data, size) : std::string();
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* rows_ = nullptr;
};

bool writable(const nlohmann::json& value) {
    if (platform::JsonLimits::valueProblem(value)) return false;
    try {
        (void)value.dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The rows as changes to one box that lives as long as the process, as the
// game's does: "key<TAB>value" stores the value (as JSON, else as a text,
// which may not be UTF-8), "key" alone erases it. The save writes them, or
// refuses a value it cannot hold, says why and keeps the rest for the next
// save. Then a change of every kind (an erase, a record changed where it was
// handed out, one left alone) is saved, and each time the file holds exactly
// what was saved. Every input ends by erasing what it stored, so each starts
// from the same empty box.
void feedBoxSave(std::string_view rows) {
    struct Kept {
        FuzzFolder folder{"save"};
        platform::KeyValueBox box{folder.path(), "data"};
        BoxReader reader{folder.path() / "data.sqlite"};
    };
    static Kept kept;
    auto& box = kept.box;
    std::map<std::string, nlohmann::json> expected;
    forEachRow(rows, [&](std::string_view key, std::optional<std::string_view> text) {
        const std::string name(key);
        if (!text) {
            box.erase(name);
            expected.erase(name);
            return;
        }
        auto value = nlohmann::json::parse(*text, nullptr, false);
        if (value.is_discarded()) value = std::string(*text);
        box.store(name, value);
        expected[name] = std::move(value);
    });
    std::vector<std::string> unwritable;
    for (const auto& [key, value] : expected)
        if (!writable(value)) unwritable.push_back(key);
    if (box.save() != unwritable.empty())
        finding(unwritable.empty() ? "a save that failed: " + box.lastError()
                                   : "a value that cannot be written was saved");
    if (!unwritable.empty()) {
        if (!box.failing() || box.lastError().find("cannot be written") == std::string::npos)
            finding("a failed save that does not say why: " + box.lastError());
        for (const auto& key : unwritable) {
            box.erase(key);
            expected.erase(key);
        }
        if (!box.save()) finding("what a failed save kept was not written: " + box.lastError());
    }
    kept.reader.expect(expected);
    int n = 0;
    for (auto it = expected.begin(); it != expected.end();) {
        switch (n++ % 3) {
            case 0:
                box.erase(it->first);
                it = expected.erase(it);
                continue;
            case 1:
                *box.retrieve(it->first) = it->second = {{"changed", n}};
                break;
            default:
                break;  // never asked for: its row stays as it was
        }
        ++it;
    }
    if (!box.save()) finding("changes that could not be saved: " + box.lastError());
    kept.reader.expect(expected);
    for (const auto& entry : expected) box.erase(entry.first);
    if (!box.save()) finding("erasing what was saved failed: " + box.lastError());
}

// The same rows read from memory, as the box reads each stored text: far
// faster than a file per input, so the reading gets the time.
void feedBoxRows(std::string_view rows) {
    platform::KeyValueBox box({}, "data");
    forEachRow(rows, [&](std::string_view key, std::optional<std::string_view> text) {
        if (!text) return;
        nlohmann::json value;
        std::size_t overflows = 0;
        const auto why = platform::readBoxValue(std::string(*text), value, overflows);
        if (!why.empty()) {
            if (why.size() > 300) finding("a reason that echoes its value");
            return;
        }
        if (platform::JsonLimits::valueProblem(value))
            finding("a value read back that could not be written again");
        box.store(std::string(key), std::move(value));
    });
    // What start-up makes of any values is the "save" entry's; here, what was read writes again.
    if (!box.save()) finding("values read back that cannot be saved: " + box.lastError());
}

// A saved run and its statistics, as resuming takes them back: a run that
// loads keeps its numbers inside their types, and so do its sums.
bool feedSavedRun(const nlohmann::json& stored) {
    bool loaded = false;
    if (const auto run = stored.find("savedGame"); run != stored.end()) {
        for (const int levelCount : {1, 40}) {
            std::string why;
            const auto saved = pb::SavedRun::fromJson(*run, levelCount, why);
            if (!saved) {
                if (why.size() > 200) finding("a reason that echoes the saved run");
                continue;
            }
            loaded = true;
            long long total = saved->totalScore;
            for (const auto& [id, score] : saved->scores) total = pb::saturatingAdd(total, score);
            (void)total;
            if (saved->level < 1 || saved->level > levelCount) finding("a level outside the list");
            std::string again;
            if (!pb::SavedRun::fromJson(saved->toJson(), levelCount, again))
                finding("a saved run that does not read back: " + again);
        }
    }
    if (const auto stats = stored.find("savedGameStats"); stats != stored.end()) {
        std::string fault;
        const auto taken = pb::GameStats::takeBack(*stats, fault, {});
        if (!taken && fault.size() > 60) finding("a fault that echoes the record");
        if (taken)
            for (const auto& [key, value] : taken->items())
                if (value.is_number() &&
                    !pb::savedNumber(value, -pb::kMaxSavedWhole, pb::kMaxSavedWhole))
                    finding("a count out of range taken back: " + key);
        loaded = loaded || taken.has_value();
    }
    return loaded;
}

// A language text is a format from data: whatever it asks for, with too few,
// enough or too many values, it comes back as text.
void feedTextFormatter(std::string_view text) {
    const std::vector<std::vector<tessomar::TextArg>> argumentSets = {
        {}, {std::string("fox")}, {3.0}, {std::string("%s%n"), -1e300, std::string(64, 'x')}};
    for (const auto& args : argumentSets) tessomar::Lang::format(text, args);
    tessomar::Lang::placeholders(text);
}

// A replay that loads is in frame order and ends where a run can count to.
bool feedReplay(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string error;
    const auto script = platform::ReplayScript::parse(in, "fuzz/replay.jsonl", error);
    if (!script) {
        if (error.rfind("fuzz/replay.jsonl", 0) != 0) finding("an error without the file");
        if (error.size() > 400) finding("an error that echoes its input");
        return false;
    }
    long last = -1;
    for (const auto& frame : script->frames) {
        if (frame.frame <= last) finding("frames out of order");
        last = frame.frame;
    }
    if (script->endFrame <= last || script->endFrame > INT_MAX) finding("a bad end frame");
    return true;
}

bool feedSprites(std::string_view text) {
    try {
        tessomar::SpriteCatalogue::parse(std::string(text), "fuzz/sprites.json");
        return true;
    } catch (const tessomar::CatalogueError& e) {
        if (std::string_view(e.what()).size() > 600) finding("an error that echoes its input");
        return false;
    }
}

bool feedSounds(const nlohmann::ordered_json& table) {
    bool loaded = true;
    for (const char* platformName : {"Android", "iPhone OS"}) {
        try {
            const auto catalogue = tessomar::SoundCatalogue::fromJson(
                pb::resolvePlatformSettings(table, platformName));
            for (const auto& sound : catalogue.sounds)
                for (const auto& v : sound.variations)
                    if ((sound.name + v.suffix + v.settings.extension).find('/') !=
                        std::string::npos)
                        finding("a sound file outside the sounds folder");
        } catch (const tessomar::SoundCatalogueError& e) {
            if (std::string_view(e.what()).size() > 600) finding("an error that echoes its input");
            loaded = false;
        }
    }
    return loaded;
}

bool feedPaths(const nlohmann::ordered_json& table, const std::string& file) {
    const auto paths = pb::parsePaths(table, file);
    for (const auto& [path, separator] : {std::pair{paths.spritesheet.texture, '/'},
                                          {paths.spritesheet.data, '.'},
                                          {paths.sounds, '/'},
                                          {paths.masksFolder, '/'}})
        if (!platform::relativePathProblem(path, separator).empty())
            finding("a path outside the asset folder: " + path);
    return true;
}

// The level lists check their presets and sounds against the shipped tables.
void feedModes(const nlohmann::json& table, const std::string& file) {
    static const auto game =
        pb::loadGame(pb::loadTable(pb::runtimeDataDir() / "config" / "game.json"), "game.json",
                     {.cdpi = 168, .version = "fuzz", .sessionId = 1});
    static const auto sounds =
        pb::loadSoundCatalogue(pb::runtimeDataDir() / "config" / "sounds.json", "Linux");
    pb::loadModes(table, file, game, sounds);
}

}  // namespace

bool feedDataLoaders(std::string_view input) {
    const auto lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos) return false;
    return feedReader(input.substr(0, lineEnd), input.substr(lineEnd + 1));
}

bool feedReader(std::string_view loader, std::string_view text) {
    // Readers of their own text, before any table parse.
    if (loader == "text") {
        feedTextFormatter(text);
        return true;
    }
    if (loader == "replay") return feedReplay(text);
    if (loader == "sprites") return feedSprites(text);
    if (loader == "boxfile") {
        feedBoxFile(text);
        return true;
    }
    if (loader == "boxsave") {
        feedBoxSave(text);
        return true;
    }
    if (loader == "boxrows") {
        feedBoxRows(text);
        return true;
    }
    static const std::set<std::string_view> kTables = {"sounds",   "particles", "paths",   "debug",
                                                       "switches", "game",      "hud",     "badges",
                                                       "save",     "modes",     "savedrun"};
    if (!kTables.count(loader)) return false;  // the file name must not come from the input
    const std::string file = "fuzz/" + std::string(loader) + ".json";
    try {
        if (loader == "sounds") return feedSounds(pb::parseOrderedTable(text, file));
        if (loader == "particles") {
            pb::parseParticles(pb::parseOrderedTable(text, file), file);
            return true;
        }
        if (loader == "paths") return feedPaths(pb::parseOrderedTable(text, file), file);
        const nlohmann::json table = pb::parseTable(text, file);
        if (loader == "debug") {
            pb::loadDebug(table, file, true);
        } else if (loader == "switches") {
            pb::DebugConfig debug;
            pb::applySwitches(pb::Node(&table, pb::DataSource{file}, ""), debug);
        } else if (loader == "game") {
            for (const double cdpi : {0.0, 168.0})
                pb::loadGame(table, file, {.cdpi = cdpi, .version = "fuzz", .sessionId = 1});
        } else if (loader == "hud") {
            pb::loadHud(table, file, {.screenDiagonal = 5});
        } else if (loader == "badges") {
            pb::loadBadges(table, file);
        } else if (loader == "modes") {
            feedModes(table, file);
        } else if (loader == "save") {
            feedSaveBox(table);
        } else if (loader == "savedrun") {
            return feedSavedRun(table);
        }
        return true;
    } catch (const pb::DataError& e) {
        // The expected end of bad data: start-up reports it and stops.
        if (std::string_view(e.what()).size() > 600) finding("an error that echoes its input");
        return false;
    }
}

}  // namespace pbfuzz
