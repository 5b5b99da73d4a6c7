/*
 * Brings the stored save up to date at start-up and repairs what doesn't fit. updateSaveBox
 * settles first whether to reset, then stores the defaults, then adds the new badges, and only
 * then hands each defaulted record to repairSaveValue. There a ShapeCheck walks the value beside
 * its default and corrects it in place, inside the record the box shares, so no store follows a
 * repair. The flag `written` gathers the results for one save at the end.
 */
#include "config/SaveBox.h"

#include <set>

#include "config/BadgeKeys.h"
#include "config/Config.h"
#include "config/DataFile.h"
#include "config/Debug.h"
#include "config/DefaultSaveFile.h"
#include "config/Game.h"
#include "config/SaveKeys.h"
#include "platform/JsonLimits.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

using namespace saveKey;
constexpr std::size_t kMaxEquipped = 3;

// The length test has to come first: for a text shorter than `end` the unsigned subtraction would
// wrap to a huge position and compare would throw.
bool endsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Compares a stored value with the shape of its default, fixing what doesn't fit.
class ShapeCheck {
public:
    explicit ShapeCheck(const SaveLog& log) : log_(log) {}
    bool changed() const { return changed_; }

    // Recurses through value and default together, with `path` as the dotted way to the spot, such
    // as highscores.challenges. Paths with rules of their own are settled first and return, since
    // the type of their default alone doesn't tell what is allowed.
    void check(const std::string& path, nlohmann::json& value, const nlohmann::json& def) {
        if (path == kLang) {
            // false until the player has chosen; the language object checks the code itself
            if (!value.is_string() && value != false)
                replace(path, value, def, "false or a language");
            return;
        }
        if (path == kVolume) {
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
                replace(path, value, def, "a number from 0 to 1");
            return;
        }
        // A score table may be a list or a record, whichever its default is, so these paths must
        // not reach the general object and array rules below. The rfind call with position 0 is a
        // prefix test.
        const std::string scores = std::string(kHighscores) + ".";
        if (path == scores + field::kChallenges ||
            (path.rfind(scores, 0) == 0 &&
             (endsWith(path, std::string(".") + field::kPerLevel) ||
              endsWith(path, std::string(".") + field::kPersonalBest)))) {
            checkScoreTable(path, value, def);
            return;
        }
        if (def.is_object()) {
            if (!value.is_object()) return replace(path, value, def, "a record");
            for (const auto& item : def.items()) {
                const std::string childPath = path + "." + item.key();
                const auto it = value.find(item.key());
                if (it == value.end()) {
                    note("[Save] " + childPath + " was missing: using its default");
                    value[item.key()] = item.value();
                } else {
                    check(childPath, *it, item.value());
                }
            }
            // Comes after the loop, when the list and the badge records named in the default
            // already have their shape; checkEquipped indexes into both.
            if (path == kBadges) checkEquipped(value);
            return;
        }
        if (def.is_array() && !value.is_array()) return replace(path, value, def, "a list");
        if (def.is_boolean() && !value.is_boolean())
            return replace(path, value, def, "true or false");
        // Whole and fractional numbers count as one shape, so 2 and 2.5 both pass. A null default
        // matches none of these tests and lets the stored value stand.
        if (def.is_number() && !value.is_number()) return replace(path, value, def, "a number");
        if (def.is_string() && !value.is_string()) return replace(path, value, def, "a text");
    }

private:
    void note(const std::string& line) {
        if (log_) log_(line);
        changed_ = true;
    }

    void replace(const std::string& path, nlohmann::json& value, const nlohmann::json& def,
                 const std::string& expected) {
        // The message must be built before the assignment, as it describes the value about to be
        // lost.
        note("[Save] " + path + " has the wrong shape (expected " + expected + ", found " +
             describe(&value) + "): using its default");
        value = def;
    }

    // Scores by level or challenge: a list or a record whose entries are
    // numbers (a list may leave gaps as null). A wrong entry goes, the rest stays.
    void checkScoreTable(const std::string& path, nlohmann::json& value,
                         const nlohmann::json& def) {
        // A million wrong entries make one line with their count, not a million.
        std::string first;
        std::size_t wrong = 0;
        const auto dropped = [&](const std::string& where, const nlohmann::json& entry) {
            if (wrong++ == 0)
                first = "[Save] " + where + " has the wrong shape (expected a number, found " +
                        describe(&entry) + "): dropped";
        };
        if (value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto& entry = value[i];
                if (entry.is_number() || entry.is_null()) continue;
                dropped(path + "[" + std::to_string(i) + "]", entry);
                // Null instead of removal keeps the later entries at their index: [100, "x", 300]
                // becomes [100, null, 300].
                entry = nullptr;
            }
        } else if (value.is_object()) {
            // No increment in the loop header: erase already gives the next entry, and the erased
            // iterator must not be used again. Unlike in a list, a null here is dropped, as a
            // record has no positions to hold.
            for (auto it = value.begin(); it != value.end();) {
                if (it->is_number()) {
                    ++it;
                    continue;
                }
                dropped(path + "." + platform::JsonLimits::cut(it.key(), 40), *it);
                it = value.erase(it);
            }
        } else {
            replace(path, value, def, "a list or a record of scores");
        }
        // With five wrong entries the line describes the first and adds "with 4 more".
        if (wrong > 1)
            first += ", with " + std::to_string(wrong - 1) + " more wrong entries of " + path;
        if (wrong) note(first);
    }

    // At most three distinct badge keys, slot by slot (null: an empty slot, as
    // the badge screen leaves one); otherwise nothing stays equipped.
    void checkEquipped(nlohmann::json& badges) {
        auto& equipped = badges[field::kEquipped];
        std::set<std::string> seen;
        bool fits = equipped.size() <= kMaxEquipped;
        // A repeated key fails because insert reports false the second time, while nulls bypass
        // the set, so two empty slots and one key pass.
        for (const auto& key : equipped)
            fits = fits && (key.is_null() ||
                            (key.is_string() && isBadgeKey(key.get_ref<const std::string&>()) &&
                             seen.insert(key.get<std::string>()).second));
        if (fits) return;
        note(
            "[Save] badges.equipped has the wrong shape (expected at most three badge keys, "
            "found " +
            describe(&equipped) + "): nothing equipped");
        equipped = nlohmann::json::array();
        for (const auto& key : badgeKeys()) badges[key][field::kEquipped] = false;
    }

    const SaveLog& log_;
    bool changed_ = false;
};

}  // namespace

bool repairSaveValue(const std::string& key, nlohmann::json& value, const SaveLog& log) {
    const nlohmann::json def = saveDefault(key);
    if (def.is_null()) return false;  // keys without a default belong to their readers
    ShapeCheck check(log);
    check.check(key, value, def);
    return check.changed();
}

void updateSaveBox(platform::KeyValueBox& box, const SaveUpdate& how) {
    auto log = [&](const std::string& line) {
        if (how.log) how.log(line);
    };
    bool reset = how.resetSave;
    bool written = false;

    // Only the marker's presence counts, not the false stored in it, so a box that has it is not
    // reset here again.
    if (how.isAndroid && !box.has(kAndroidResetMarker)) {
        log(std::string("[Save] Reset save (") + kAndroidResetMarker + ")");
        reset = true;
        box.store(kAndroidResetMarker, false);
    }

    const auto defaults = defaultSaveFile();
    for (const auto& d : defaults) {
        if (reset || !box.has(d.key)) {
            box.store(d.key, d.value);
            written = true;
        }
    }

    if (!box.has(kNewBadgesMarker)) {
        log(std::string("[Save] Add new badges (") + kNewBadgesMarker + ")");
        auto badges = box.retrieve(kBadges);
        // Indexing a number, text or list by key would throw, so the value is made a record before
        // the badges are added.
        if (!badges->is_object()) written |= repairSaveValue(kBadges, *badges, how.log);
        for (const char* key : {"challenge_bronze", "challenge_silver", "foreveralone"})
            (*badges)[key] = defaultBadgeRecord(key);
        box.store(kNewBadgesMarker, false);
    }

    // Nothing read back from the box is trusted: each defaulted key is checked
    // against the shape of its default, and a repaired box is saved.
    for (const auto& d : defaults)
        if (auto record = box.retrieve(d.key)) written |= repairSaveValue(d.key, *record, how.log);

    // A failure is the box's to report (App hooks it to the console).
    if (written) box.save();
}

void updateSaveBox(platform::KeyValueBox& box, const Config& config) {
    updateSaveBox(box, {.isAndroid = config.game.isAndroid,
                        .resetSave = config.debug.resetSave,
                        .log = [](const std::string& line) { tessomar::ctx().utils.print(line); }});
}

}  // namespace pb
