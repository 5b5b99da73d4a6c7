#pragma once
// Stand-in until the effects land: the real one replaces this file.
#include "tessomar/math/vec2.h"
namespace pb {
struct HammerHit {
    struct Options {
        tessomar::vec2 position;
        bool dead = false;
        double particleQuantity = 1;
        bool noBlood = false;
    };
    static void create(const Options&) {}
};
}  // namespace pb
