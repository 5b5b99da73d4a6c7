#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace platform {

struct KeyValueBox::Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close(handle);
    }
};

namespace {

bool validBoxName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

bool exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

}  // namespace

KeyValueBox::KeyValueBox(const std::filesystem::path& folder, const std::string& name)
    : name_(name) {
    if (!validBoxName(name)) throw std::invalid_argument("bad box name: " + name);
    if (folder.empty()) return;  // in memory only
    path_ = folder / (name + ".sqlite");
    std::string error;
    if (openDatabase(error) && loadAll(error)) return;
    moveAside(error);
    values_.clear();
    saved_.clear();
    if (!openDatabase(error)) {
        openReport_ += "; cannot create " + path_.string() + ": " + error;
        db_.reset();
    }
}

KeyValueBox::~KeyValueBox() = default;

bool KeyValueBox::openDatabase(std::string& error) {
    db_ = std::make_unique<Db>();
    if (sqlite3_open_v2(path_.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = db_->handle ? sqlite3_errmsg(db_->handle) : "cannot open";
        db_.reset();
        return false;
    }
    sqlite3_busy_timeout(db_->handle, 2000);
    if (!exec(db_->handle, "PRAGMA journal_mode=WAL;", error)) return false;
    if (!exec(db_->handle, "PRAGMA synchronous=NORMAL;", error)) return false;
    // quick_check answers "ok" on a sound file; anything else is damage.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_->handle, "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_->handle);
        return false;
    }
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    if (!ok) error = "integrity check failed";
    sqlite3_finalize(check);
    if (!ok) return false;
    return exec(
        db_->handle,
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);",
        error);
}

bool KeyValueBox::loadAll(std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_->handle, "SELECT key, value FROM kv;", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        error = sqlite3_errmsg(db_->handle);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        std::string key = k ? k : "";
        std::string text = v ? v : "";
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            error = "unreadable value under key \"" + key + "\"";
            sqlite3_finalize(stmt);
            return false;
        }
        values_[key] = std::make_shared<nlohmann::json>(std::move(parsed));
        saved_[key] = std::move(text);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_->handle);
        return false;
    }
    return true;
}

void KeyValueBox::moveAside(const std::string& why) {
    db_.reset();
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const auto aside = path_.string() + ".broken-" + std::to_string(stamp);
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) std::filesystem::rename(path_, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = path_.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, aside + suffix, ec);
    }
    openReport_ = "box " + path_.string() + " could not be read (" + why + "); kept as " + aside +
                  ", starting from defaults";
}

KeyValueBox::Record KeyValueBox::retrieve(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second;
}

void KeyValueBox::store(const std::string& key, nlohmann::json value) {
    values_[key] = std::make_shared<nlohmann::json>(std::move(value));
}

void KeyValueBox::erase(const std::string& key) {
    values_.erase(key);
}

bool KeyValueBox::save() {
    lastError_.clear();
    if (path_.empty()) return true;
    if (!db_) {
        lastError_ = "box " + path_.string() + " is not open";
        return false;
    }
    std::map<std::string, std::string> texts;
    for (const auto& [key, record] : values_)
        texts[key] = record ? record->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                            : "null";
    std::string error;
    if (!exec(db_->handle, "BEGIN IMMEDIATE;", error)) {
        lastError_ = error;
        return false;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool ok = sqlite3_prepare_v2(db_->handle,
                                 "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                                 -1, &upsert, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_->handle, "DELETE FROM kv WHERE key = ?1;", -1, &remove,
                                 nullptr) == SQLITE_OK;
    for (auto it = texts.begin(); ok && it != texts.end(); ++it) {
        auto old = saved_.find(it->first);
        if (old != saved_.end() && old->second == it->second) continue;
        sqlite3_bind_text(upsert, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 2, it->second.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(upsert) == SQLITE_DONE;
        sqlite3_reset(upsert);
    }
    for (auto it = saved_.begin(); ok && it != saved_.end(); ++it) {
        if (texts.count(it->first)) continue;
        sqlite3_bind_text(remove, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(remove) == SQLITE_DONE;
        sqlite3_reset(remove);
    }
    if (!ok) error = sqlite3_errmsg(db_->handle);
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (ok && !exec(db_->handle, "COMMIT;", error)) ok = false;
    if (!ok) {
        std::string ignored;
        exec(db_->handle, "ROLLBACK;", ignored);
        lastError_ = "cannot save box " + path_.string() + ": " + error;
        return false;
    }
    saved_ = std::move(texts);
    return true;
}

KeyValueBox& KeyValueStore::box(const std::string& name) {
    auto& slot = boxes_[name];
    if (!slot) slot = std::make_unique<KeyValueBox>(folder_, name);
    return *slot;
}

}  // namespace platform
