#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "config/SaveBox.h"
#include "config/SaveKeys.h"
#include "platform/KeyValueStore.h"

namespace pb {

// The "badges" record read: one record per badge key and the "equipped" list.
// Anything of the wrong shape reads as locked, not new, unequipped, 0.
class SavedBadges {
public:
    explicit SavedBadges(const nlohmann::json& record) : record_(&record) {}
    // nullptr (no record in the box) reads as an empty record.
    explicit SavedBadges(platform::KeyValueBox::Record record);

    bool unlocked(const std::string& key) const;
    bool isNew(const std::string& key) const;
    // The badge's own "equipped" flag.
    bool equippedFlag(const std::string& key) const;
    double progress(const std::string& key) const;
    double lastTime(const std::string& key) const;
    // The "equipped" list slot by slot; "" where a slot holds no text.
    std::vector<std::string> equippedSlots() const;
    bool inEquippedList(const std::string& key) const;
    // Whether any badge (not the list) carries "new".
    bool anyNew() const;

private:
    const nlohmann::json* badge(const std::string& key) const;

    platform::KeyValueBox::Record held_;
    const nlohmann::json* record_;
};

// Changes made in place to a "badges" record; every other key stays. A badge
// whose record has the wrong shape starts an empty one.
class BadgesEdit {
public:
    explicit BadgesEdit(nlohmann::json& record) : record_(record) {}

    void unlock(const std::string& key, bool markNew);
    void setProgress(const std::string& key, double value);
    void setLastTime(const std::string& key, double seconds);
    // Equips exactly these badges: the list and each badge's own flag.
    void equip(const std::vector<std::string>& keys);

private:
    nlohmann::json& badge(const std::string& key);

    nlohmann::json& record_;
};

// The "highscores" record read: per difficulty {score, perLevel, personalBest},
// "speedrun" (the best time) and "challenges" (id -> best). Missing or wrong
// values read as 0 or as absent.
class SavedHighscores {
public:
    explicit SavedHighscores(const nlohmann::json& record) : record_(&record) {}
    explicit SavedHighscores(platform::KeyValueBox::Record record);

    // Whether the box holds a record at all.
    bool present() const { return record_->is_object(); }
    double score(std::string_view difficulty) const;
    double speedrun() const;
    double challenge(const std::string& id) const;
    // A challenge's best as stored, a 0 included; nothing before its first win.
    std::optional<double> challengeRecord(const std::string& id) const;
    // The best run's level totals (by position), nullptr when there are none.
    const nlohmann::json* perLevel(Difficulty difficulty) const;

    // What the arcade keeps of a difficulty, for the console.
    struct LevelBests {
        std::vector<std::optional<long>> personalBest;  // by level id from 1
        std::vector<std::optional<long>> perLevel;      // the best run's
    };
    // nullopt when the difficulty has no record.
    std::optional<LevelBests> levelBests(Difficulty difficulty) const;

private:
    const nlohmann::json* entry(std::string_view difficulty) const;

    platform::KeyValueBox::Record held_;
    const nlohmann::json* record_;
};

// The "progress" record read: the arcade medals per difficulty and the
// speedrun's, 0 when missing or of the wrong shape.
class SavedProgress {
public:
    explicit SavedProgress(const nlohmann::json& record) : record_(&record) {}
    explicit SavedProgress(platform::KeyValueBox::Record record);

    bool present() const { return record_->is_object(); }
    int arcadeMedal(std::string_view difficulty) const;
    int speedrunMedal() const;

private:
    platform::KeyValueBox::Record held_;
    const nlohmann::json* record_;
};

// The keys of the save box that the game reads and writes, each behind a
// typed accessor: the keys are spelt here only. A value of the wrong shape
// reads as its default; the box repairs it at start-up anyway. Storing never
// saves: the caller does.
class SaveData {
public:
    explicit SaveData(platform::KeyValueBox& box) : box_(box) {}

    // "lang": the code of the language the player chose; none before.
    std::optional<std::string> language() const;
    void storeLanguage(const std::string& code);

    // "dovu": true when the player chose Dovu; Zidid until a choice is stored.
    bool dovu() const;
    void storeDovu(bool dovu);

    // "volume": the master volume the player set, 0 to 1 (1 when unreadable).
    double volume() const;
    void storeVolume(double volume);
    // "vibrate": vibrations with the mistake marks (on when unreadable).
    bool vibrate() const;
    void storeVibrate(bool vibrate);

    // "challengesUnlockedWindow" and "gameRated": the two prompts already shown.
    bool challengesUnlockedWindowShown() const;
    void storeChallengesUnlockedWindowShown();
    bool gameRated() const;
    void storeGameRated();

    // "gameNetwork"
    struct GameNetwork {
        bool firstLaunch = true;
        bool accepted = false;
    };
    GameNetwork gameNetwork() const;
    static GameNetwork gameNetworkOf(const nlohmann::json& record);
    // Keeps whatever else the record holds.
    void storeGameNetwork(const GameNetwork& network);

    // --- "badges" ---
    // The record as the box shares it (nullptr when absent).
    platform::KeyValueBox::Record badges() const;
    // The shared record, its default stored first when it is absent or no record.
    platform::KeyValueBox::Record badgesForUpdate();
    // Puts `record` back under the key when the box holds another one since;
    // returns the record the box now shares.
    platform::KeyValueBox::Record keepBadges(const platform::KeyValueBox::Record& record);
    // Equips exactly these badges (a restored run's); nothing when the record is no record.
    void equipBadges(const std::vector<std::string>& keys);

    // --- "progress" ---
    platform::KeyValueBox::Record progress() const;
    // Raises the difficulty's arcade medal to `medal` (0..3) when higher and
    // returns the medal held before. A part of the wrong shape starts anew,
    // told to `log`.
    int raiseArcadeMedal(Difficulty difficulty, int medal, const SaveLog& log);
    // Taken from the game service: the record must exist already.
    void storeArcadeMedal(std::string_view difficulty, int medal);
    void storeSpeedrunMedal(int medal);

    // --- "highscores" ---
    platform::KeyValueBox::Record highscores() const;
    // "highscores" <difficulty> "perLevel": the level totals of the best run;
    // nullptr when there is none. Valid while the box keeps the record.
    const nlohmann::json* bestRunLevels(Difficulty difficulty) const;
    // A finished run: its score and level totals become the difficulty's best
    // when higher (true then). A part of the wrong shape starts anew, told to
    // `log`; the other difficulties and the personal bests stay.
    bool storeBestRun(Difficulty difficulty, double score, const nlohmann::json& levelTotals,
                      const SaveLog& log);
    // A level's total becomes its personal best when higher (true then). Only
    // into a difficulty record that exists: nothing is made up around it.
    bool storeLevelBest(Difficulty difficulty, int levelId, long total);
    // Taken from the game service: the score without its level totals, or the
    // speedrun's time. Only into a record that exists.
    void storeSyncedScore(std::string_view difficulty, double score);
    void storeSpeedrunTime(double seconds);
    // A won challenge's best score or time, kept whatever else the record holds.
    void storeChallengeBest(const std::string& id, double best, const SaveLog& log);
    // A speedrun's best time and medal; the records are made when absent.
    void storeSpeedrunBest(double seconds, const SaveLog& log);
    // Raises the speedrun's medal when higher; the medal held before.
    int raiseSpeedrunMedal(int medal, const SaveLog& log);

    // --- the saved run ("savedGame", "savedGameStats", "savedBadgeUnlocker") ---
    bool hasSavedRun() const;
    platform::KeyValueBox::Record savedRun() const;
    void storeSavedRun(const nlohmann::json& record);
    void eraseSavedRun();
    platform::KeyValueBox::Record savedGameStats() const;
    void storeSavedGameStats(const nlohmann::json& record);
    platform::KeyValueBox::Record savedBadgeUnlocker() const;
    void storeSavedBadgeUnlocker(const nlohmann::json& record);
    void eraseSavedBadgeUnlocker();
    // The run and all that travels with it.
    void eraseSavedGame();

private:
    bool flag(const char* key) const;
    // The key's record in the box, an empty one stored first when absent.
    nlohmann::json& recordFor(const char* key);

    platform::KeyValueBox& box_;
};

}  // namespace pb
