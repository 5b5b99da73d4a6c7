#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace detail {
struct BoxOpenFailure;
}

// One named box of the key-value store: a SQLite database in the data folder
// (WAL journal), values stored as JSON.
//
// `retrieve` hands out the stored record itself: every module that reads a
// key shares one record, and changes made through it are what `save` writes.
// `store` puts a new record under the key (earlier holders keep the old one).
class KeyValueBox {
public:
    using Record = std::shared_ptr<nlohmann::json>;

    // Opens or creates <folder>/<name>.sqlite. A box that fails its integrity
    // check or holds unreadable values is moved aside and starts empty; a box
    // that cannot be opened (locked, read-only folder) is left alone, starts
    // empty and is never saved over. What happened is in
    // `openReport()`. An empty folder gives a box in memory only. Names are letters, digits, '_'
    // and '-' (at most 64); anything else throws std::invalid_argument.
    KeyValueBox(const std::filesystem::path& folder, const std::string& name);
    ~KeyValueBox();
    KeyValueBox(const KeyValueBox&) = delete;
    KeyValueBox& operator=(const KeyValueBox&) = delete;

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }

    // nullptr when the key is absent.
    Record retrieve(const std::string& key) const;
    void store(const std::string& key, nlohmann::json value);
    // Removes the key (written by the next save).
    void erase(const std::string& key);
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // Hands out every record, so the next save looks at every key.
    const std::map<std::string, Record>& all() const;

    // Writes every changed key in one transaction. False when nothing was
    // written (full disk, read-only folder, a value JSON cannot hold); the
    // file then keeps its previous data and `lastError()` names it, and the
    // changes stay in the box for the next save to retry. A box whose file
    // vanished is written anew in full. Only records handed out or stored
    // since they were read are looked at: the rest cannot have changed.
    bool save();
    // Hears each failed save's reason once (a retry failing the same way says
    // nothing), and the first save that lands after a failure.
    using Report = std::function<void(const std::string& line)>;
    void onReport(Report report) { report_ = std::move(report); }
    // True from a failed save to the next one that lands.
    bool failing() const { return !lastError_.empty(); }
    // Empty after a clean open; else what happened (moved aside, unreadable).
    const std::string& openReport() const { return openReport_; }
    // A value that could not be read back (not JSON, nested too deep, NULL, a
    // blob...). The box goes on without it; the next save removes it from the
    // file, of which an untouched copy is kept aside.
    struct DroppedValue {
        std::string key;
        std::string why;
    };
    const std::vector<DroppedValue>& droppedValues() const { return dropped_; }
    // The last save's error, empty when it succeeded.
    const std::string& lastError() const { return lastError_; }

private:
    struct Db;
    detail::BoxOpenFailure openDatabase();
    detail::BoxOpenFailure loadAll();
    bool moveAside(const std::string& why);
    void keepOriginalAside();
    bool fileVanished() const;
    bool reopenVanished(std::string& error);
    bool dumpChanges(std::map<std::string, std::string>& texts, std::string& error) const;
    bool writeChanges(const std::map<std::string, std::string>& texts,
                      const std::vector<std::string>& removed, std::string& error);
    bool failSave(const std::string& why);

    std::string name_;
    std::filesystem::path path_;
    std::unique_ptr<Db> db_;
    std::map<std::string, Record> values_;
    std::map<std::string, std::string> saved_;  // key -> text as last written
    mutable std::set<std::string> handedOut_;   // keys whose record someone may change
    mutable bool allHandedOut_ = false;
    std::set<std::string> erased_;  // keys the next save removes from the file
    Report report_;
    std::string reported_;     // the failure last reported
    bool rewriteAll_ = false;  // the file no longer mirrors saved_
    std::string unreachable_;  // why the file is not ours to write
    std::string openReport_;
    std::string lastError_;
    std::vector<DroppedValue> dropped_;
    std::vector<long long> droppedRows_;  // rowids the next save deletes
};

// The store: named boxes under one folder, each opened once.
class KeyValueStore {
public:
    explicit KeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
    KeyValueBox& box(const std::string& name);
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<KeyValueBox>> boxes_;
};

}  // namespace platform
