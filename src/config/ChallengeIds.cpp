/*
 * Builds the fixed list of 36 challenge ids once, on the first call, and hands out the same list
 * by reference afterwards; loadChallenges requires a definition for each id here and refuses one
 * for any other.
 */
#include "config/ChallengeIds.h"

namespace pb {

const std::vector<std::string>& challengeIds() {
    static const std::vector<std::string> ids = {
        // page 1
        "order", "lcd_handheld", "raccoon", "wildboar", "rabbit_ninja", "thunder", "tortoise",
        "armadillo_overheat", "bat_fury", "mimic", "bird", "snake",
        // page 2
        "super_raccoon", "ghost", "fox", "super_bear", "bird_fury", "porcupine_fury", "wolf",
        "armadillo", "random_raccoon", "skunk_fart", "rabbit", "snake_follow",
        // page 3
        "fast", "shadow", "skunk", "bear", "protected_wolf", "super_bird", "frog", "boss_rush",
        "team", "gesture", "bat", "machine_instructions"};
    return ids;
}

}  // namespace pb
