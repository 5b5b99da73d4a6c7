#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "platform/KeyValueStore.h"

namespace pb {

// The keys of the save box that the game reads and writes, each behind a
// typed accessor: the keys are spelt here only, next to their defaults
// (config/DefaultSaveFile.h). A value of the wrong shape reads as its default;
// the box repairs it at start-up anyway. Storing never saves: the caller does.
class SaveData {
public:
    explicit SaveData(platform::KeyValueBox& box) : box_(box) {}

    // "lang": the code of the language the player chose; none before.
    std::optional<std::string> language() const;
    void storeLanguage(const std::string& code);

    // "dovu": true when the player chose Dovu; Zidid until a choice is stored.
    bool dovu() const;
    void storeDovu(bool dovu);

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
    // Keeps whatever else the record holds.
    void storeGameNetwork(const GameNetwork& network);

    // "badges" and "progress" whole, for the badge code that reads them as
    // they are (nullptr when absent).
    platform::KeyValueBox::Record badges() const;
    platform::KeyValueBox::Record progress() const;

    // "highscores" <difficulty> "perLevel": the level totals of the best run;
    // nullptr when there is none. Valid while the box keeps the record.
    const nlohmann::json* bestRunLevels(Difficulty difficulty) const;

private:
    bool flag(const char* key) const;

    platform::KeyValueBox& box_;
};

}  // namespace pb
