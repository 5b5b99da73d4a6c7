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

// The rows as a box file, made in memory and taken out whole, so no file is
// built row by row on disk. One database in memory serves every input, set
// back to an empty box each time: the value column without its rule, so a row
// may hold NULL. `keys` gets the keys it holds.
std::string boxFileImage(std::string_view rows, std::set<std::string>& keys) {
    struct Memory {
        sqlite3* db = nullptr;
        std::string empty;  // the image of an empty box
    };
    static const Memory memory = [] {
        Memory m;
        if (sqlite3_open(":memory:", &m.db) != SQLITE_OK ||
            sqlite3_exec(m.db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);", nullptr,
                         nullptr, nullptr) != SQLITE_OK)
            finding("cannot make a box in memory");
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(m.db, "main", &size, 0);
        if (!bytes) finding("cannot take the box out of memory");
        m.empty.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
        sqlite3_free(bytes);
        return m;
    }();
    auto* empty = static_cast<unsigned char*>(sqlite3_malloc64(memory.empty.size()));
    if (!empty) finding("no memory for an empty box");
    std::memcpy(empty, memory.empty.data(), memory.empty.size());
    const auto size = static_cast<sqlite3_int64>(memory.empty.size());
    if (sqlite3_deserialize(memory.db, "main", empty, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
            SQLITE_OK ||
        sqlite3_exec(memory.db, "BEGIN;", nullptr, nullptr, nullptr) != SQLITE_OK)
        finding("cannot empty the box in memory");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(memory.db, "INSERT OR REPLACE INTO kv VALUES (?1, ?2);", -1, &insert,
                       nullptr);
    forEachRow(rows, [&](std::string_view key, std::optional<std::string_view> value) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (!value)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, value->data(), static_cast<int>(value->size()),
                              SQLITE_TRANSIENT);
        if (sqlite3_step(insert) == SQLITE_DONE) keys.emplace(key);
    });
    sqlite3_finalize(insert);
    sqlite3_exec(memory.db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_int64 imageSize = 0;
    // Without a copy: the bytes as they stand in memory.
    const unsigned char* bytes =
        sqlite3_serialize(memory.db, "main", &imageSize, SQLITE_SERIALIZE_NOCOPY);
    if (!bytes || imageSize < 100) finding("cannot take the box out of memory");
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(imageSize));
    // In WAL mode, as the game leaves its boxes.
    image[18] = image[19] = 2;
    return image;
}

bool validKey(const std::string& key) {
    try {
        (void)nlohmann::json(key).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// A box file with these rows as they are, one "key<TAB>value" a line (a line
// without a tab is a key with a NULL value), opened as start-up opens it:
// every row is kept as its reader reads it or left out by name. Then changes
// of every kind (an erase, a record changed where it was handed out, one left
// alone, a key left out written anew) are saved, and the file opens clean
// holding exactly them. What start-up makes of the values is the "save"
// entry's, which is far faster.
void feedBoxFile(std::string_view rows) {
    static const std::filesystem::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                   ("pb-fuzz-box-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(entry.path(), ec);
    std::set<std::string> keys;
    {
        const auto image = boxFileImage(rows, keys);
        std::ofstream out(folder / "data.sqlite", std::ios::binary);
        if (!out.write(image.data(), static_cast<std::streamsize>(image.size())))
            finding("cannot write the box file");
    }
    std::map<std::string, nlohmann::json> expected;  // what the file holds after the save
    {
        platform::KeyValueBox box(folder, "data");
        std::set<std::string> dropped;
        for (const auto& value : box.droppedValues()) {
            if (value.why.empty()) finding("a value was left out without a reason");
            if (!dropped.insert(value.key).second || box.has(value.key))
                finding("key both kept and left out");
        }
        int kept = 0;
        std::vector<std::string> untouched;
        for (const auto& key : keys) {
            if (dropped.count(key)) continue;
            if (!box.has(key)) finding("a row was neither kept nor left out");
            switch (kept++ % 3) {
                case 0:
                    box.erase(key);
                    break;
                case 1:
                    *box.retrieve(key) = {{"changed", kept}};
                    expected[key] = {{"changed", kept}};
                    break;
                default:
                    untouched.push_back(key);  // never asked for: its row stays as it was
            }
        }
        for (const auto& key : dropped)
            if (validKey(key)) {
                box.store(key, "anew");
                expected[key] = "anew";
                break;
            }
        if (!box.save()) finding("a box read from its file could not be saved: " + box.lastError());
        for (const auto& key : untouched) expected[key] = *box.retrieve(key);
    }
    platform::KeyValueBox reopened(folder, "data");
    if (!reopened.droppedValues().empty() || !reopened.openReport().empty())
        finding("the box was not clean after its save: " + reopened.openReport());
    if (reopened.all().size() != expected.size()) finding("the saved box holds other keys");
    for (const auto& [key, value] : expected)
        if (const auto record = reopened.retrieve(key); !record || *record != value)
            finding("a key that does not hold what was saved");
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
