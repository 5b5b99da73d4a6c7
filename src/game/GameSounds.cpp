/*
 * Both functions ignore their argument and return without playing anything.
 */
#include "game/GameSounds.h"

namespace pb {

void playGameSound(const std::string& key) {
    (void)key;
}

void narratorSay(const std::string& id) {
    (void)id;
}

}  // namespace pb
