/*
 * Keeps the badge keys in one fixed sequence and tells whether a string is one of them. Position
 * matters as much as spelling: loadBadges compares entry i of the badge table with key i here. A
 * change to this list therefore needs the same change at the same place in the table, or loading
 * reports a mismatch.
 */
#include "config/BadgeKeys.h"

#include <algorithm>

namespace pb {

const std::vector<std::string>& badgeKeys() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. Indices start at 0: "new_challenger" is 0, "flower" is 1 and "credits" is 49.
    // Inserting a key in the middle moves every later one up by one, so anything that pairs data
    // with these positions shifts too. The count of 50 is also written into the messages of
    // loadBadges.
    static const std::vector<std::string> keys = {"new_challenger",
                                                  "flower",
                                                  "fox",
                                                  "rabbit",
                                                  "tortoise",
                                                  "bird",
                                                  "skunk",
                                                  "raccoon",
                                                  "wolf",
                                                  "bat",
                                                  "frog",
                                                  "wildboar",
                                                  "armadillo",
                                                  "snake",
                                                  "bear",
                                                  "no_miss",
                                                  "no_escape",
                                                  "no_mistake",
                                                  "speed_kills",
                                                  "auto_hammer",
                                                  "katanammer",
                                                  "bladewright",
                                                  "chainsaw",
                                                  "arcade_easy_continue",
                                                  "arcade_easy",
                                                  "arcade_hard_continue",
                                                  "arcade_hard",
                                                  "nope",
                                                  "arcade_nightmare_continue",
                                                  "arcade_nightmare",
                                                  "arcade_hearts",
                                                  "arcade_score",
                                                  "arcade_perfect",
                                                  "arcade_no_escape",
                                                  "arcade_porcupine",
                                                  "arcade_leech",
                                                  "arcade_speed_kills",
                                                  "ravelgon",
                                                  "foreveralone",
                                                  "speedrun_speed",
                                                  "speedrun_glitch",
                                                  "speedrun_oob",
                                                  "speedrun_warp",
                                                  "challenge_one",
                                                  "challenge_bronze",
                                                  "challenge_silver",
                                                  "challenge_all",
                                                  "week",
                                                  "month",
                                                  "credits"};
    return keys;
}

// Compares whole strings with case, so "fox" is found but "Fox" and "fo" are not. The search runs
// through the list from the front, at most 50 comparisons, and an unknown key simply gives false.
bool isBadgeKey(const std::string& key) {
    const auto& keys = badgeKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace pb
