#pragma once

// The keys of the save box "data", spelt here only (their defaults:
// config/DefaultSaveFile.h; the typed accessors: config/SaveData.h).

namespace pb::saveKey {

inline constexpr const char* kLang = "lang";
inline constexpr const char* kDovu = "dovu";
inline constexpr const char* kVolume = "volume";
inline constexpr const char* kVibrate = "vibrate";
inline constexpr const char* kChallengesUnlockedWindow = "challengesUnlockedWindow";
inline constexpr const char* kGameRated = "gameRated";
inline constexpr const char* kGameNetwork = "gameNetwork";
inline constexpr const char* kBadges = "badges";
inline constexpr const char* kProgress = "progress";
inline constexpr const char* kHighscores = "highscores";
inline constexpr const char* kBadgeTutorialShown = "badgeTutorialShown";
// A run saved at a result window, and what travels with it.
inline constexpr const char* kSavedGame = "savedGame";
inline constexpr const char* kSavedGameStats = "savedGameStats";
inline constexpr const char* kSavedBadgeUnlocker = "savedBadgeUnlocker";
// The markers of the two migrations of earlier releases, once each.
inline constexpr const char* kAndroidResetMarker = "saveFileResettedRelease400";
inline constexpr const char* kNewBadgesMarker = "newBadges411";
inline constexpr const char* kSavedRunKeys[] = {kSavedGame, kSavedGameStats, kSavedBadgeUnlocker};

// The fields inside those records.
namespace field {
inline constexpr const char* kUnlocked = "unlocked";
inline constexpr const char* kNew = "new";
inline constexpr const char* kEquipped = "equipped";
inline constexpr const char* kBadgeProgress = "progress";
inline constexpr const char* kLastTime = "lastTime";
inline constexpr const char* kScore = "score";
inline constexpr const char* kPerLevel = "perLevel";
inline constexpr const char* kPersonalBest = "personalBest";
inline constexpr const char* kSpeedrun = "speedrun";
inline constexpr const char* kChallenges = "challenges";
inline constexpr const char* kArcade = "arcade";
inline constexpr const char* kFirstLaunch = "firstLaunch";
inline constexpr const char* kAccepted = "accepted";
}  // namespace field

}  // namespace pb::saveKey
