#pragma once
// Stand-in until the effects land: the real one replaces this file.
#include "platform/Display.h"
#include "tessomar/math/vec2.h"
namespace pb {
struct Impact {
    struct Options {
        tessomar::vec2 position;
        platform::Group* group = nullptr;
        double scale = 1;
    };
    static inline int made = 0;
    static void create(const Options&) { ++made; }
};
}  // namespace pb
