/*
 * Holds the fixed list of lesson keys and answers whether a text is one of them. Both functions
 * share one list, so a key added there is accepted by the check at once. The match is exact:
 * "snake_follow" passes, while "Snake" and an empty text do not.
 */
#include "config/TutorialKeys.h"

#include <algorithm>

namespace pb {

const std::vector<std::string>& tutorialKeys() {
    // Built on the first call, so it can also be used while other static objects are being set up.
    // The returned reference stays valid for the rest of the run.
    static const std::vector<std::string> list{"fox",
                                               "wolf",
                                               "rabbit",
                                               "raccoon",
                                               "tortoise",
                                               "frog",
                                               "porcupine",
                                               "skunk",
                                               "bird",
                                               "bat",
                                               "wildboar",
                                               "snake",
                                               "armadillo",
                                               "armadillo_overheat",
                                               "flower",
                                               "bear",
                                               "machine",
                                               "speedrun",
                                               "ghost",
                                               "snake_follow",
                                               "random_raccoon",
                                               "shadow",
                                               "fast",
                                               "new_gestures",
                                               "lcd_handheld",
                                               "foxy_quobble",
                                               "rabbit_ninja",
                                               "unknown"};
    return list;
}

bool isTutorialKey(std::string_view key) {
    const auto& list = tutorialKeys();
    // "unknown" is an ordinary entry of the list, so it passes too.
    return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace pb
