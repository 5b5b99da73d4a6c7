/*
 * Keeps named boxes of JSON values, each loaded whole from a SQLite table of keys and JSON texts.
 * Reading and storing work on memory alone; save() dumps the records that were handed out,
 * compares them with the texts last known to be in the file and writes the differences in one
 * transaction. Opening sorts failures: a damaged file is renamed aside and replaced, while one
 * that cannot be reached stays untouched and makes each save() fail. A box without a folder lives
 * in memory only. What happened while opening is gathered in openReport_, and failed saves go
 * through failSave().
 */
#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/BoxValue.h"
#include "platform/JsonLimits.h"

namespace platform {

// Owns the connection. sqlite3_open_v2 usually gives a handle even when it fails, so that one is
// closed here too. Statements have to be finalized before this goes away, or sqlite3_close refuses
// and the connection stays open.
struct KeyValueBox::Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

// Why a box could not be opened. Damage (a file that is not a sound box) is
// moved aside; anything else (locks, access, I/O) leaves the file alone,
// since it may well hold the player's progress.
struct detail::BoxOpenFailure {
    enum class Kind { None, Damaged, Unreachable };
    Kind kind = Kind::None;
    std::string why;
    bool ok() const { return kind == Kind::None; }
};

namespace {

using Failure = detail::BoxOpenFailure;

// Owns one prepared statement and finalizes it at the end of its scope. Check prepared() before
// use; after a failed prepare the pointer is null, which finalize accepts.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
        : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return rc_ == SQLITE_OK; }
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

    std::string text(int column) const {
        // The text is fetched before its byte count, since the fetch may convert the column and
        // change its length. Building the string by length keeps zero bytes inside it, and a NULL
        // column reads as an empty string.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return data ? std::string(data,
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    // Binds the texts by length (a key may hold any byte) and runs the statement once.
    bool run(const std::string& first, const std::string* second = nullptr) {
        // A statement that has been stepped takes no new bindings until it is reset. The result is
        // ignored because it only repeats the error of the previous step.
        sqlite3_reset(stmt_);
        bool ok = sqlite3_bind_text(stmt_, 1, first.data(), static_cast<int>(first.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
        if (ok && second)
            ok = sqlite3_bind_text(stmt_, 2, second->data(), static_cast<int>(second->size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
        // Only statements that return no rows fit here: a row would count as failure.
        return ok && sqlite3_step(stmt_) == SQLITE_DONE;
    }

private:
    // Has to stay declared before rc_. Members are initialized in this order, so the null is set
    // first and the prepare call in rc_'s initializer then fills the pointer; the other way round
    // the null would overwrite it.
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// The name becomes part of a file name. Without dots or separators it cannot lead out of the
// folder, so "../x" is refused.
bool validBoxName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

Failure sqliteFailure(sqlite3* db, int rc, const std::string& what = {}) {
    // Extended codes carry the primary one in the low byte: 267 (SQLITE_CORRUPT_VTAB) gives 11,
    // SQLITE_CORRUPT, and so counts as damage.
    const int primary = rc & 0xff;
    const bool damaged =
        primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!what.empty()) why = what + ": " + why;
    return {damaged ? Failure::Kind::Damaged : Failure::Kind::Unreachable, std::move(why)};
}

// Returns the SQLite code and touches `error` only on failure, so callers can chain several calls
// on one string. The message belongs to SQLite and is freed here after it has been copied.
int exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errmsg(db);
    sqlite3_free(msg);
    return rc;
}

// A key as a message shows it: quoted, cut, whatever bytes it holds.
std::string keyText(const std::string& key) {
    return JsonLimits::shortDump(nlohmann::json(key), 40);
}

// The text with every number no double can hold (1e400) made null, so one
// such number costs its field, which the game's repairs restore, and not the
// whole record. `count` gets how many there were.
std::string withOverflowsAsNull(const std::string& text, std::size_t& count) {
    // `[1e400,2]` becomes `[null,2]` and adds one to `count`, which is never reset here. Strings
    // are copied whole, so digits inside them stay as they are.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i++;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            // An unclosed string or a trailing backslash can carry `i` to the end or past it, so
            // the last character is the limit. For `"ab` of three bytes, i ends at 3, min gives 2
            // and all three bytes are copied.
            out.append(text, start, std::min(i, text.size() - 1) - start + 1);
            continue;
        }
        if ((c >= '0' && c <= '9') || c == '-') {
            std::size_t end = i;
            // strchr also finds the terminating zero of its list, so a zero byte in the text needs
            // the extra test to end the number.
            while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) && text[end])
                ++end;
            const std::string number = text.substr(i, end - i);
            if (std::isinf(std::strtod(number.c_str(), nullptr))) {
                out += "null";
                ++count;
            } else {
                out += number;
            }
            // Back to the last character of the number, as the loop steps on by one.
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// Why a stored row cannot be read back, empty when it can; `value` gets it,
// and `overflows` the numbers read as null.
std::string readRow(const Statement& rows, nlohmann::json& value, std::size_t& overflows) {
    if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT) return "the key is not a text";
    if (!JsonLimits::isUtf8(rows.text(0))) return "the key is not UTF-8 text";
    switch (sqlite3_column_type(rows.get(), 1)) {
        case SQLITE_TEXT:
            break;
        case SQLITE_NULL:
            return "the value is NULL";
        case SQLITE_BLOB:
            return "the value is a blob";
        default:
            return "the value is a bare number";
    }
    return readBoxValue(rows.text(1), value, overflows);
}

// Adds ".broken-" and the seconds since the epoch to the path; if that name is taken, "-2" is
// added, then "-3" and so on. A leftover "-wal" counts as taken too, because a journal may be put
// beside the new name.
std::string asideName(const std::filesystem::path& path) {
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string base = path.string() + ".broken-" + std::to_string(stamp);
    std::string aside = base;
    std::error_code ec;
    // Never overwrite an earlier broken box: it may be the one worth reading.
    for (int n = 2;
         std::filesystem::exists(aside, ec) || std::filesystem::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

}  // namespace

// Returns why the text cannot be used, or an empty string with `value` filled. `overflows` is only
// added to, so the caller starts it at zero.
std::string readBoxValue(std::string text, nlohmann::json& value, std::size_t& overflows) {
    auto problem = JsonLimits::checkText(text);
    // Relies on the wording of the message in JsonLimits::checkText; a change there would turn the
    // repair off. The check stops at the first problem, so the repaired text is checked again for
    // nesting further on.
    if (problem && problem->what.find("out of range") != std::string::npos) {
        text = withOverflowsAsNull(text, overflows);
        problem = JsonLimits::checkText(text);
    }
    if (problem) return "the value is " + problem->what + " at " + problem->where();
    // Parsing without exceptions marks a syntax error as a discarded value, which is tested next.
    value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) return "the value is not JSON: " + JsonLimits::cut(text, 40);
    return {};
}

KeyValueBox::KeyValueBox(const std::filesystem::path& folder, const std::string& name)
    : name_(name) {
    // Thrown before anything touches the disk.
    if (!validBoxName(name)) throw std::invalid_argument("bad box name \"" + name + "\"");
    if (folder.empty()) return;  // in memory only
    path_ = folder / (name + ".sqlite");
    Failure failure = openDatabase();
    if (failure.ok()) failure = loadAll();
    if (failure.ok()) {
        // Loading may already have reported something, so this is appended instead of replacing
        // it.
        if (sqlite3_db_readonly(db_->handle, "main") == 1)
            openReport_ += (openReport_.empty() ? "" : "; ") + ("box " + path_.string()) +
                           " is read-only; changes will not be saved";
        return;
    }
    // Loading may have stopped halfway. What it gathered is dropped so the box starts empty, and
    // no row number from the old file is left to delete rows in a new one.
    db_.reset();
    values_.clear();
    saved_.clear();
    handedOut_.clear();
    dropped_.clear();
    droppedRows_.clear();
    if (failure.kind == Failure::Kind::Unreachable) {
        // A non-empty unreachable_ makes save() refuse, which is what keeps the file as it is for
        // the rest of the run.
        unreachable_ = "it could not be opened (" + failure.why + ")";
        openReport_ = "box " + path_.string() + " cannot be opened (" + failure.why +
                      "); starting from defaults and leaving the file as it is";
        return;
    }
    if (!moveAside(failure.why)) return;
    // The path is free now, so this creates an empty box and there is nothing to load.
    failure = openDatabase();
    if (!failure.ok()) {
        db_.reset();
        unreachable_ = "it could not be created (" + failure.why + ")";
        openReport_ += "; cannot create a new one: " + failure.why;
    }
}

KeyValueBox::~KeyValueBox() = default;

detail::BoxOpenFailure KeyValueBox::openDatabase() {
    std::error_code ec;
    // An error here is not examined: if the folder is still missing, the open below fails and
    // reports it.
    std::filesystem::create_directories(path_.parent_path(), ec);  // the folder may have vanished
    db_ = std::make_unique<Db>();
    // A link in place of the box could point the player's progress anywhere.
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_->handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db_->handle, rc);
    // A lock held elsewhere fails this save (retried at the next) rather than stalling frames.
    sqlite3_busy_timeout(db_->handle, 100);
    std::string error;
    // Opening does not read the file yet, so one that is no database at all usually shows up here
    // and is classed as damaged.
    if ((rc = exec(db_->handle, "PRAGMA journal_mode=WAL;", error)) != SQLITE_OK ||
        (rc = exec(db_->handle, "PRAGMA synchronous=NORMAL;", error)) != SQLITE_OK)
        return sqliteFailure(db_->handle, rc);
    {
        // quick_check answers "ok" on a sound file; anything else is damage.
        Statement check(db_->handle, "PRAGMA quick_check;");
        if (!check.prepared()) return sqliteFailure(db_->handle, check.prepareResult());
        rc = sqlite3_step(check.get());
        // A step that gives no row is judged by its code: a lock met during the check counts as
        // unreachable, not as damage, and the file is not moved.
        if (rc != SQLITE_ROW) return sqliteFailure(db_->handle, rc, "integrity check");
        if (const auto answer = check.text(0); answer != "ok")
            return {Failure::Kind::Damaged, "integrity check failed: " + answer};
    }
    // An existing kv table is left as it is, whatever its columns; the SELECT in loadAll() finds
    // out whether they fit.
    rc = exec(db_->handle,
              "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
              error);
    if (rc != SQLITE_OK) return sqliteFailure(db_->handle, rc);
    return {};
}

// Fills values_ with the parsed records and saved_ with their texts as stored. Rows that cannot be
// read go to dropped_ instead, and a failure of the query itself fails the whole opening.
detail::BoxOpenFailure KeyValueBox::loadAll() {
    Statement rows(db_->handle, "SELECT key, value, rowid FROM kv;");
    if (!rows.prepared()) {
        // A table of another shape is not our box.
        auto failure = sqliteFailure(db_->handle, rows.prepareResult());
        if ((rows.prepareResult() & 0xff) == SQLITE_ERROR) failure.kind = Failure::Kind::Damaged;
        return failure;
    }
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        nlohmann::json value;
        std::size_t overflows = 0;
        // The column types first: reading a column as text converts it.
        auto why = readRow(rows, value, overflows);
        std::string key = rows.text(0);
        if (why.empty() && overflows) {
            openReport_ += (openReport_.empty() ? "" : "; ") + ("box " + path_.string()) + ": " +
                           std::to_string(overflows) + (overflows == 1 ? " number" : " numbers") +
                           " too large for a number read as null under key " + keyText(key);
            // The next save writes the nulls, whoever asks for the key, so
            // the report is not made again at every start.
            handedOut_.insert(key);
        }
        // One unreadable value costs only its key; the rest of the progress stays.
        if (!why.empty()) {
            dropped_.push_back({std::move(key), std::move(why)});
            // Remembered by row number, because the key of such a row may not be a text and could
            // not be matched when deleting.
            droppedRows_.push_back(sqlite3_column_int64(rows.get(), 2));
            continue;
        }
        values_[key] = std::make_shared<nlohmann::json>(std::move(value));
        // The stored text, not a fresh dump: after `{"a":1e400}` was read as null, the dump
        // `{"a":null}` differs from it and the next save writes the repair.
        saved_[key] = rows.text(1);
    }
    // The loop also ends on an error, and a box read in part must not pass for a complete one.
    if (rc != SQLITE_DONE) return sqliteFailure(db_->handle, rc);
    if (!dropped_.empty()) keepOriginalAside();
    return {};
}

void KeyValueBox::keepOriginalAside() {
    // The file and its journal as they are, before a save drops the unreadable rows.
    const std::string aside = asideName(path_);
    std::error_code ec;
    std::filesystem::copy_file(path_, aside, ec);
    // Recent saves may still sit in the journal only, so a copy without it could be out of date.
    const std::filesystem::path wal = path_.string() + "-wal";
    if (!ec && std::filesystem::exists(wal)) std::filesystem::copy_file(wal, aside + "-wal", ec);
    std::string count = std::to_string(dropped_.size()) +
                        (dropped_.size() == 1 ? " unreadable value" : " unreadable values");
    if (ec) {
        // Without a copy the rows stay in the file: nothing is lost.
        droppedRows_.clear();
        openReport_ += (openReport_.empty() ? "" : "; ") + ("box " + path_.string()) + ": " +
                       count + " left out; the box could not be copied aside (" + ec.message() +
                       "), so they stay in the file";
        return;
    }
    openReport_ += (openReport_.empty() ? "" : "; ") + ("box " + path_.string()) + ": " + count +
                   " left out, every other key kept; the original is kept as " + aside;
}

bool KeyValueBox::moveAside(const std::string& why) {
    // Closed before the rename, since closing the last connection may write the journal back and
    // delete it, and that has to happen under the old name.
    db_.reset();
    const std::string aside = asideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        unreachable_ = "it is damaged and could not be moved aside";
        openReport_ = "box " + path_.string() + " could not be read (" + why +
                      ") nor moved aside (" + ec.message() +
                      "); starting from defaults and leaving the file as it is";
        return false;
    }
    // A journal left beside the new box would be replayed into it.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = path_.string() + suffix;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::rename(side, aside + suffix, ec);
        // If the journal cannot be renamed, deleting it will do. remove() sets `ec` anew, and it
        // returns false without an error when the file is already gone, so only a real error gets
        // inside.
        if (ec && !std::filesystem::remove(side, ec) && ec) {
            unreachable_ = "the journal of a damaged box could not be moved away";
            openReport_ = "box " + path_.string() + " could not be read (" + why + "); kept as " +
                          aside + ", but its journal " + side.string() +
                          " could not be moved away; starting from defaults";
            return false;
        }
    }
    openReport_ = "box " + path_.string() + " could not be read (" + why + "); kept as " + aside +
                  ", starting from defaults";
    return true;
}

// Returns null for an unknown key. The record is shared with the box, so its key is noted and
// save() compares its text to find changes made in place.
KeyValueBox::Record KeyValueBox::retrieve(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (!allHandedOut_) handedOut_.insert(key);
    return it->second;
}

const std::map<std::string, KeyValueBox::Record>& KeyValueBox::all() const {
    // From here on save() dumps each record, and single keys need no noting any more.
    allHandedOut_ = true;
    return values_;
}

void KeyValueBox::store(const std::string& key, nlohmann::json value) {
    // Puts a new record in place: whoever holds the one retrieved earlier keeps the old value, and
    // changes to it no longer reach the box.
    values_[key] = std::make_shared<nlohmann::json>(std::move(value));
    if (!allHandedOut_) handedOut_.insert(key);
    erased_.erase(key);
}

void KeyValueBox::erase(const std::string& key) {
    // Only a key that had a value is noted. save() then deletes it from the file if it was ever
    // there.
    if (values_.erase(key)) erased_.insert(key);
    handedOut_.erase(key);
}

// Tells whether the open file was renamed or deleted behind the connection. Needs an open db_, and
// a query that fails counts as not moved.
bool KeyValueBox::fileVanished() const {
    int moved = 0;
    return sqlite3_file_control(db_->handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
           moved != 0;
}

// Opens the path anew and sets rewriteAll_, because the file there now need not hold what saved_
// says. On failure db_ stays null, so the next save() comes back here.
bool KeyValueBox::reopenVanished(std::string& error) {
    if (db_) {
        // The old handle must not delete the journal that now sits at our path.
        int keep = 1;
        sqlite3_file_control(db_->handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        db_.reset();
    }
    const Failure failure = openDatabase();
    if (!failure.ok()) {
        db_.reset();
        error = "its file vanished and cannot be made again (" + failure.why + ")";
        return false;
    }
    rewriteAll_ = true;
    return true;
}

// Collects in `texts` the key and JSON text of what has to be written. It stops at the first
// record that cannot be written, with `error` set and `texts` perhaps half filled, so nothing of
// it may be used then.
bool KeyValueBox::dumpChanges(std::map<std::string, std::string>& texts, std::string& error) const {
    const auto dump = [&](const std::string& key, const Record& record) {
        if (!record) {
            texts[key] = "null";
            return true;
        }
        // Comes before the dump, which would write NaN as null without a word and goes through
        // nesting by recursion.
        if (const auto problem = JsonLimits::valueProblem(*record)) {
            error = "the value under key " + keyText(key) + " cannot be written: " + *problem;
            return false;
        }
        try {
            auto text = record->dump();
            const auto old = saved_.find(key);
            // Texts are compared, not values: a stored `{"a": 1}` dumps as `{"a":1}` and is
            // written once more although nothing changed.
            if (rewriteAll_ || old == saved_.end() || old->second != text)
                texts[key] = std::move(text);
        } catch (const nlohmann::json::exception& e) {
            error = "the value under key " + keyText(key) + " cannot be written (" + e.what() + ")";
            return false;
        }
        return true;
    };
    if (allHandedOut_) {
        for (const auto& [key, record] : values_)
            if (!dump(key, record)) return false;
    } else {
        for (const auto& key : handedOut_)
            if (const auto it = values_.find(key); it != values_.end() && !dump(key, it->second))
                return false;
    }
    if (!rewriteAll_) return true;
    // Whatever nobody touched is written back as it was read.
    for (const auto& [key, record] : values_)
        if (!texts.count(key))
            if (const auto old = saved_.find(key); old != saved_.end()) texts[key] = old->second;
    return true;
}

bool KeyValueBox::writeChanges(const std::map<std::string, std::string>& texts,
                               const std::vector<std::string>& removed, std::string& error) {
    sqlite3* db = db_->handle;
    // Takes the write lock at once, so a lock held elsewhere fails the save before any row has
    // changed.
    if (exec(db, "BEGIN IMMEDIATE;", error) != SQLITE_OK) return false;
    // In a full rewrite the table is emptied first. The deletions by row number or key further
    // down are then skipped, and the row numbers would belong to the old file anyway.
    bool ok = !rewriteAll_ || exec(db, "DELETE FROM kv;", error) == SQLITE_OK;
    {
        Statement upsert(db,
                         "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
        Statement remove(db, "DELETE FROM kv WHERE key = ?1;");
        ok = ok && upsert.prepared() && remove.prepared();
        // The unreadable rows go first, so a key written anew gets a row of its own.
        if (ok && !rewriteAll_ && !droppedRows_.empty()) {
            Statement removeRow(db, "DELETE FROM kv WHERE rowid = ?1;");
            ok = removeRow.prepared();
            for (auto it = droppedRows_.begin(); ok && it != droppedRows_.end(); ++it) {
                sqlite3_reset(removeRow.get());
                ok = sqlite3_bind_int64(removeRow.get(), 1, *it) == SQLITE_OK &&
                     sqlite3_step(removeRow.get()) == SQLITE_DONE;
            }
        }
        for (auto it = texts.begin(); ok && it != texts.end(); ++it)
            ok = upsert.run(it->first, &it->second);
        for (auto it = removed.begin(); ok && !rewriteAll_ && it != removed.end(); ++it)
            ok = remove.run(*it);

        // Read while the statements still exist, as finalizing them may change the connection's
        // message. A message already set by exec() is kept.
        if (!ok && error.empty()) error = sqlite3_errmsg(db);
    }
    if (ok && exec(db, "COMMIT;", error) != SQLITE_OK) ok = false;
    // Some errors make SQLite roll back by itself, and a failed COMMIT may leave the transaction
    // open; the autocommit state tells which. The rollback's own message is thrown away so that
    // `error` keeps the cause.
    if (!ok && !sqlite3_get_autocommit(db)) {
        std::string ignored;
        exec(db, "ROLLBACK;", ignored);
    }
    return ok;
}

// Always returns false, so save() can return its result directly. The same message is reported
// once, however often the save is repeated, until another error or a success comes between.
bool KeyValueBox::failSave(const std::string& why) {
    lastError_ = "cannot save box " + (path_.empty() ? name_ : path_.string()) + ": " + why;
    if (report_ && lastError_ != reported_)
        report_(lastError_ + "; the changes are kept for the next save");
    reported_ = lastError_;
    return false;
}

// saved_, erased_, rewriteAll_ and droppedRows_ change only after the commit, so after a failed
// write the next call still finds the same changes to make.
bool KeyValueBox::save() {
    lastError_.clear();
    std::string error;
    // A box in memory refuses what a file could not hold, the same as one on disk.
    if (path_.empty()) {
        std::map<std::string, std::string> texts;
        // The texts serve only as a check here and are thrown away.
        return dumpChanges(texts, error) || failSave(error);
    }
    if (!unreachable_.empty()) return failSave(unreachable_ + "; the file is left as it is");
    // The null test has to come first, as fileVanished() uses the handle.
    if ((!db_ || fileVanished()) && !reopenVanished(error)) return failSave(error);
    std::map<std::string, std::string> texts;
    if (!dumpChanges(texts, error)) return failSave(error);
    std::vector<std::string> removed;
    for (const auto& key : erased_)
        if (!values_.count(key) && saved_.count(key)) removed.push_back(key);
    if (!writeChanges(texts, removed, error)) return failSave(error);
    // After a full rewrite the file holds just `texts`, so older entries must not stay behind.
    if (rewriteAll_) saved_.clear();
    for (auto& [key, text] : texts) saved_[key] = std::move(text);
    for (const auto& key : removed) saved_.erase(key);
    // handedOut_ is kept on purpose: callers may still hold those records and change them after
    // this save.
    erased_.clear();
    rewriteAll_ = false;
    droppedRows_.clear();
    if (report_ && !reported_.empty()) report_("box " + path_.string() + " saved again");
    reported_.clear();
    return true;
}

KeyValueBox& KeyValueStore::box(const std::string& name) {
    if (auto it = boxes_.find(name); it != boxes_.end()) return *it->second;
    // Built before the map is touched, so a throw leaves no empty entry behind. The map holds a
    // pointer to the box, so the reference returned stays good when more boxes are added.
    auto box = std::make_unique<KeyValueBox>(folder_, name);  // a bad name throws here
    return *(boxes_[name] = std::move(box));
}

}  // namespace platform
