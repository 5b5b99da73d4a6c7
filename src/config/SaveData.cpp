/*
 * Gives typed reads and writes over the loosely shaped JSON records of the save box. Reads go
 * through small helpers that accept a missing or misshapen value at each step and end in a
 * fallback, so the reader classes need no checks of their own. Writes mostly fetch the record the
 * box shares and change it in place, while single values and a few whole records go through store.
 * Some writers create the record they need and others leave a missing one alone, a difference
 * callers depend on.
 */
#include "config/SaveData.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "config/BadgeKeys.h"
#include "config/DefaultSaveFile.h"
#include "config/SavedNumber.h"

namespace pb {

using namespace saveKey;
using namespace saveKey::field;

namespace {

// No record at all (null): not `present()`.
const nlohmann::json& absent() {
    // One shared null lets `record_` point at something even without a record. Being no object, it
    // makes `at` return nullptr, and so the getters fall back as they do for a missing key.
    static const nlohmann::json nothing;
    return nothing;
}

// The key's value inside a record, nullptr when either is missing.
const nlohmann::json* at(const nlohmann::json* record, std::string_view key) {
    // Taking nullptr as input lets lookups nest: in at(at(record, a), b) a failure at the first
    // step simply passes through the second. The result points into the record and is only good
    // while that entry stays.
    if (!record || !record->is_object()) return nullptr;
    const auto it = record->find(key);
    return it == record->end() ? nullptr : &*it;
}

// A missing value and an unreadable one both give 0; challengeRecord is the way to tell a stored 0
// from none.
double numberAt(const nlohmann::json* record, std::string_view key) {
    const auto* value = at(record, key);
    return value ? savedNumber(*value, -kMaxSavedWhole, kMaxSavedWhole).value_or(0) : 0;
}

// A medal as stored; a number no int holds reads as none.
int medalAt(const nlohmann::json* record, std::string_view key) {
    // The int limits passed here are what makes the narrowing cast lose nothing. Unlike
    // raiseMedal, this doesn't clamp to 0..3.
    const auto* value = at(record, key);
    return value ? static_cast<int>(savedWhole(*value, INT_MIN, INT_MAX).value_or(0)) : 0;
}

bool trueAt(const nlohmann::json* record, std::string_view key) {
    const auto* value = at(record, key);
    // The type test must precede get, which throws for anything but a boolean. A stored 1 or
    // "true" therefore reads as false.
    return value && value->is_boolean() && value->get<bool>();
}

std::vector<std::optional<long>> numbersOf(const nlohmann::json* list) {
    std::vector<std::optional<long>> out;
    if (!list || !list->is_array()) return out;
    // An unreadable entry becomes nullopt instead of being skipped, so the later ones keep their
    // position.
    for (const auto& v : *list) out.push_back(savedWhole(v));
    return out;
}

// A part of a record written to; one of the wrong shape starts anew, told to `log`.
nlohmann::json& partOf(nlohmann::json& record, const std::string& key, const std::string& name,
                       const SaveLog& log) {
    if (!record.is_object()) {
        if (log) log("[Score] The saved \"" + name + "\" is no record: it starts anew");
        record = nlohmann::json::object();
    }
    // Only `record` itself is sure to be an object now. The part returned may be a null just
    // created by the lookup, or hold any shape, so the caller has to deal with both.
    return record[key];
}

// A stored medal (0..3) raised to `medal` when higher; the medal held before.
int raiseMedal(nlohmann::json& stored, int medal) {
    // The clamp applies to what is compared and returned, not to what is stored: a saved 7 counts
    // as 3, and with `medal` 2 the 7 stays. A null with `medal` 0 is written as 0, so that a
    // number is there afterwards.
    const int old =
        static_cast<int>(std::clamp(savedWhole(stored, INT_MIN, INT_MAX).value_or(0), 0LL, 3LL));
    if (medal > old)
        stored = medal;
    else if (!stored.is_number())
        stored = old;
    return old;
}

}  // namespace

// --- SavedBadges ---

SavedBadges::SavedBadges(platform::KeyValueBox::Record record)
    : held_(std::move(record)), record_(held_ ? held_.get() : &absent()) {}

const nlohmann::json* SavedBadges::badge(const std::string& key) const {
    const auto* r = at(record_, key);
    // The object test also keeps the "equipped" list, which lies beside the badges, from passing
    // as a badge.
    return r && r->is_object() ? r : nullptr;
}

bool SavedBadges::unlocked(const std::string& key) const {
    return trueAt(badge(key), kUnlocked);
}

bool SavedBadges::isNew(const std::string& key) const {
    return trueAt(badge(key), kNew);
}

bool SavedBadges::equippedFlag(const std::string& key) const {
    return trueAt(badge(key), kEquipped);
}

double SavedBadges::progress(const std::string& key) const {
    return numberAt(badge(key), kBadgeProgress);
}

double SavedBadges::lastTime(const std::string& key) const {
    return numberAt(badge(key), kLastTime);
}

std::vector<std::string> SavedBadges::equippedSlots() const {
    std::vector<std::string> slots;
    const auto* list = at(record_, kEquipped);
    if (!list || !list->is_array()) return slots;
    for (const auto& slot : *list) slots.push_back(slot.is_string() ? slot.get<std::string>() : "");
    return slots;
}

bool SavedBadges::inEquippedList(const std::string& key) const {
    const auto slots = equippedSlots();
    // Empty slots come back as "", so without the first test an empty key would be found in them.
    return !key.empty() && std::find(slots.begin(), slots.end(), key) != slots.end();
}

bool SavedBadges::anyNew() const {
    return std::any_of(badgeKeys().begin(), badgeKeys().end(),
                       [&](const std::string& key) { return isNew(key); });
}

// --- BadgesEdit ---

nlohmann::json& BadgesEdit::badge(const std::string& key) {
    if (!record_.is_object()) record_ = nlohmann::json::object();
    auto& r = record_[key];
    if (!r.is_object()) r = nlohmann::json::object();
    return r;
}

void BadgesEdit::unlock(const std::string& key, bool markNew) {
    auto& r = badge(key);
    r[kUnlocked] = true;
    // With `markNew` false an earlier "new" flag is left as it was, not cleared.
    if (markNew) r[kNew] = true;
}

void BadgesEdit::setProgress(const std::string& key, double value) {
    badge(key)[kBadgeProgress] = value;
}

void BadgesEdit::setLastTime(const std::string& key, double seconds) {
    badge(key)[kLastTime] = seconds;
}

void BadgesEdit::equip(const std::vector<std::string>& keys) {
    if (!record_.is_object()) return;
    // Only badges that have a record: a missing one is not made up here.
    for (const auto& key : badgeKeys())
        if (record_.contains(key) && record_[key].is_object()) record_[key][kEquipped] = false;
    // Has to follow the clearing loop, or a badge equipped before and now would end up unequipped.
    // A key without a record gets no flag but still goes into the list below.
    for (const auto& key : keys)
        if (record_.contains(key) && record_[key].is_object()) record_[key][kEquipped] = true;
    record_[kEquipped] = keys;
}

// --- SavedHighscores ---

SavedHighscores::SavedHighscores(platform::KeyValueBox::Record record)
    : held_(std::move(record)), record_(held_ ? held_.get() : &absent()) {}

// Difficulties share the record with "speedrun" and "challenges"; the object test turns a plain
// number such as the speedrun time into nullptr.
const nlohmann::json* SavedHighscores::entry(std::string_view difficulty) const {
    const auto* e = at(record_, difficulty);
    return e && e->is_object() ? e : nullptr;
}

double SavedHighscores::score(std::string_view difficulty) const {
    return numberAt(entry(difficulty), kScore);
}

double SavedHighscores::speedrun() const {
    return numberAt(record_, kSpeedrun);
}

double SavedHighscores::challenge(const std::string& id) const {
    return numberAt(at(record_, kChallenges), id);
}

std::optional<double> SavedHighscores::challengeRecord(const std::string& id) const {
    const auto* value = at(at(record_, kChallenges), id);
    if (!value) return std::nullopt;
    return savedNumber(*value, -kMaxSavedWhole, kMaxSavedWhole);
}

const nlohmann::json* SavedHighscores::perLevel(Difficulty difficulty) const {
    const auto* list = at(entry(difficultyName(difficulty)), kPerLevel);
    return list && list->is_array() ? list : nullptr;
}

std::optional<SavedHighscores::LevelBests> SavedHighscores::levelBests(
    Difficulty difficulty) const {
    // Only a missing difficulty record gives nullopt. If just one of the lists is missing, its
    // vector is empty and the other is still filled.
    const auto* e = entry(difficultyName(difficulty));
    if (!e) return std::nullopt;
    return LevelBests{.personalBest = numbersOf(at(e, kPersonalBest)),
                      .perLevel = numbersOf(at(e, kPerLevel))};
}

// --- SavedProgress ---

SavedProgress::SavedProgress(platform::KeyValueBox::Record record)
    : held_(std::move(record)), record_(held_ ? held_.get() : &absent()) {}

int SavedProgress::arcadeMedal(std::string_view difficulty) const {
    return medalAt(at(record_, kArcade), difficulty);
}

int SavedProgress::speedrunMedal() const {
    return medalAt(record_, kSpeedrun);
}

// --- SaveData ---

bool SaveData::flag(const char* key) const {
    const auto value = box_.retrieve(key);
    return value && value->is_boolean() && value->get<bool>();
}

nlohmann::json& SaveData::recordFor(const char* key) {
    auto record = box_.retrieve(key);
    if (!record) {
        box_.store(key, nlohmann::json::object());
        // Fetched again so that the returned reference leads to what the box holds. Only an absent
        // key is handled here; a present value of the wrong type is returned as it is, and partOf
        // replaces it.
        record = box_.retrieve(key);
    }
    // The box keeps the record alive after `record` goes.
    return *record;
}

std::optional<std::string> SaveData::language() const {
    const auto stored = box_.retrieve(kLang);
    if (stored && stored->is_string()) return stored->get<std::string>();
    return std::nullopt;
}

void SaveData::storeLanguage(const std::string& code) {
    box_.store(kLang, code);
}

bool SaveData::dovu() const {
    return flag(kDovu);
}

void SaveData::storeDovu(bool dovu) {
    box_.store(kDovu, dovu);
}

double SaveData::volume() const {
    const auto stored = box_.retrieve(kVolume);
    if (!stored || !stored->is_number()) return 1;
    const double v = stored->get<double>();
    // The finite test comes before the clamp because NaN would pass through it unchanged. A stored
    // 1.5 gives 1 and -0.2 gives 0.
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 1.0;
}

void SaveData::storeVolume(double volume) {
    box_.store(kVolume, volume);
}

bool SaveData::vibrate() const {
    const auto stored = box_.retrieve(kVibrate);
    // Only a stored false turns vibration off.
    return !stored || !stored->is_boolean() || stored->get<bool>();
}

void SaveData::storeVibrate(bool vibrate) {
    box_.store(kVibrate, vibrate);
}

bool SaveData::challengesUnlockedWindowShown() const {
    return flag(kChallengesUnlockedWindow);
}

void SaveData::storeChallengesUnlockedWindowShown() {
    box_.store(kChallengesUnlockedWindow, true);
}

bool SaveData::gameRated() const {
    return flag(kGameRated);
}

void SaveData::storeGameRated() {
    box_.store(kGameRated, true);
}

SaveData::GameNetwork SaveData::gameNetworkOf(const nlohmann::json& record) {
    GameNetwork network;
    // The fallbacks are the struct's own initial values, so a record holding just accepted = true
    // still reads as a first launch.
    const auto flagIn = [&](const char* key, bool fallback) {
        const auto* value = at(&record, key);
        return value && value->is_boolean() ? value->get<bool>() : fallback;
    };
    network.firstLaunch = flagIn(kFirstLaunch, network.firstLaunch);
    network.accepted = flagIn(kAccepted, network.accepted);
    return network;
}

SaveData::GameNetwork SaveData::gameNetwork() const {
    const auto record = box_.retrieve(kGameNetwork);
    return record ? gameNetworkOf(*record) : GameNetwork{};
}

void SaveData::storeGameNetwork(const GameNetwork& network) {
    const auto record = box_.retrieve(kGameNetwork);
    // Works on a copy, so the box sees no change until the store below.
    nlohmann::json stored = record && record->is_object() ? *record : nlohmann::json::object();
    stored[kAccepted] = network.accepted;
    stored[kFirstLaunch] = network.firstLaunch;
    box_.store(kGameNetwork, stored);
}

// --- "badges" ---

platform::KeyValueBox::Record SaveData::badges() const {
    return box_.retrieve(kBadges);
}

platform::KeyValueBox::Record SaveData::badgesForUpdate() {
    auto record = box_.retrieve(kBadges);
    if (record && record->is_object()) return record;
    // Written at the first start; an edited save gets the defaults back.
    box_.store(kBadges, saveDefault(kBadges));
    // Must be read again: `record` still refers to the value that was just replaced.
    return box_.retrieve(kBadges);
}

platform::KeyValueBox::Record SaveData::keepBadges(const platform::KeyValueBox::Record& record) {
    if (!record) return box_.retrieve(kBadges);
    // This compares which record it is, not the contents, so an equal but separate record is
    // stored too. Callers should go on with the returned one.
    if (box_.retrieve(kBadges) != record) box_.store(kBadges, *record);
    return box_.retrieve(kBadges);
}

void SaveData::equipBadges(const std::vector<std::string>& keys) {
    auto badges = box_.retrieve(kBadges);
    if (!badges || !badges->is_object()) return;
    BadgesEdit(*badges).equip(keys);
    box_.store(kBadges, *badges);
}

// --- "progress" ---

platform::KeyValueBox::Record SaveData::progress() const {
    return box_.retrieve(kProgress);
}

int SaveData::raiseArcadeMedal(Difficulty difficulty, int medal, const SaveLog& log) {
    // Each step goes one level down: the progress record, its arcade part, then the difficulty's
    // medal, which raiseMedal changes in place. The names passed along serve only the log line.
    auto& arcade = partOf(recordFor(kProgress), kArcade, kProgress, log);
    return raiseMedal(partOf(arcade, std::string(difficultyName(difficulty)),
                             std::string(kProgress) + "." + kArcade, log),
                      medal);
}

void SaveData::storeArcadeMedal(std::string_view difficulty, int medal) {
    const auto progress = box_.retrieve(kProgress);
    if (!progress || !progress->is_object()) return;
    auto& arcade = (*progress)[kArcade];
    if (!arcade.is_object()) arcade = nlohmann::json::object();
    // Overwrites the medal even with a lower one, unlike raiseArcadeMedal.
    arcade[std::string(difficulty)] = medal;
}

void SaveData::storeSpeedrunMedal(int medal) {
    const auto progress = box_.retrieve(kProgress);
    if (progress && progress->is_object()) (*progress)[kSpeedrun] = medal;
}

// --- "highscores" ---

platform::KeyValueBox::Record SaveData::highscores() const {
    return box_.retrieve(kHighscores);
}

const nlohmann::json* SaveData::bestRunLevels(Difficulty difficulty) const {
    const auto record = box_.retrieve(kHighscores);
    // The box keeps the record; the view only reads it.
    return record ? SavedHighscores(*record).perLevel(difficulty) : nullptr;
}

bool SaveData::storeBestRun(Difficulty difficulty, double score, const nlohmann::json& levelTotals,
                            const SaveLog& log) {
    auto& best =
        partOf(recordFor(kHighscores), std::string(difficultyName(difficulty)), kHighscores, log);
    // Done before the comparison, so the entry exists even when the run is turned down. Starting
    // from 0 means that a first run scoring 0 doesn't count as a best.
    if (!best.is_object()) best = {{kScore, 0}, {kPerLevel, nlohmann::json::array()}};
    // Written as a negated "greater" so that NaN is refused as well. With 500 saved, another 500
    // returns false and 501 is stored.
    if (!(score > numberAt(&best, kScore))) return false;
    best[kScore] = score;
    best[kPerLevel] = levelTotals;
    return true;
}

bool SaveData::storeLevelBest(Difficulty difficulty, int levelId, long total) {
    const auto highscores = box_.retrieve(kHighscores);
    // Ids start at 1; a 0 would turn into a huge index in the subtraction below.
    if (!highscores || !highscores->is_object() || levelId < 1) return false;
    auto& entry = (*highscores)[std::string(difficultyName(difficulty))];
    if (!entry.is_object()) return false;
    auto& best = entry[kPersonalBest];
    // One entry per level id, from level 1; null where a level has none.
    if (!best.is_array()) best = nlohmann::json::array();
    while (static_cast<int>(best.size()) < levelId) best.push_back(nullptr);
    // For level 3 and an empty list, the loop above has added three nulls and this picks index 2.
    auto& slot = best[static_cast<std::size_t>(levelId - 1)];
    // An equal total is no improvement. A slot without a readable number loses to whatever total
    // comes, even 0.
    if (const auto saved = savedWhole(slot); saved && *saved >= total) return false;
    slot = total;
    return true;
}

void SaveData::storeSyncedScore(std::string_view difficulty, double score) {
    const auto highscores = box_.retrieve(kHighscores);
    if (!highscores || !highscores->is_object()) return;
    auto& entry = (*highscores)[std::string(difficulty)];
    if (!entry.is_object()) entry = nlohmann::json::object();
    entry[kScore] = score;
    // The level totals were another run's.
    entry[kPerLevel] = nlohmann::json::array();
}

void SaveData::storeSpeedrunTime(double seconds) {
    const auto highscores = box_.retrieve(kHighscores);
    // Replaces the time without comparing, so a slower one would be taken too.
    if (highscores && highscores->is_object()) (*highscores)[kSpeedrun] = seconds;
}

// --- the saved run ---

bool SaveData::hasSavedRun() const {
    return box_.has(kSavedGame);
}

platform::KeyValueBox::Record SaveData::savedRun() const {
    return box_.retrieve(kSavedGame);
}

void SaveData::storeSavedRun(const nlohmann::json& record) {
    box_.store(kSavedGame, record);
}

void SaveData::eraseSavedRun() {
    box_.erase(kSavedGame);
}

platform::KeyValueBox::Record SaveData::savedGameStats() const {
    return box_.retrieve(kSavedGameStats);
}

void SaveData::storeSavedGameStats(const nlohmann::json& record) {
    box_.store(kSavedGameStats, record);
}

platform::KeyValueBox::Record SaveData::savedBadgeUnlocker() const {
    return box_.retrieve(kSavedBadgeUnlocker);
}

void SaveData::storeSavedBadgeUnlocker(const nlohmann::json& record) {
    box_.store(kSavedBadgeUnlocker, record);
}

void SaveData::eraseSavedBadgeUnlocker() {
    box_.erase(kSavedBadgeUnlocker);
}

void SaveData::eraseSavedGame() {
    // Relies on kSavedRunKeys naming each key that belongs to the run; a new one has to be added
    // there to be erased with the rest.
    for (const char* key : kSavedRunKeys) box_.erase(key);
}

// Doesn't compare with the stored best. Whether higher or lower is better depends on the
// challenge, so the caller must decide before calling.
void SaveData::storeChallengeBest(const std::string& id, double best, const SaveLog& log) {
    auto& challenges = partOf(recordFor(kHighscores), kChallenges, kHighscores, log);
    if (!challenges.is_object()) challenges = nlohmann::json::object();
    challenges[id] = best;
}

void SaveData::storeSpeedrunBest(double seconds, const SaveLog& log) {
    partOf(recordFor(kHighscores), kSpeedrun, kHighscores, log) = seconds;
}

// The medal lies directly in the progress record, one level higher than the arcade ones, so a
// single partOf is enough.
int SaveData::raiseSpeedrunMedal(int medal, const SaveLog& log) {
    return raiseMedal(partOf(recordFor(kProgress), kSpeedrun, kProgress, log), medal);
}

}  // namespace pb
