#pragma once

#include <ostream>
#include <string>

namespace pbtest {

// A sprite phase notice as a test records it: when (ms), its phase name and frame.
struct SpriteNotice {
    double at;
    std::string phase;
    int frame;
    bool operator==(const SpriteNotice&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SpriteNotice& n) {
    return os << "{" << n.at << ", " << n.phase << ", " << n.frame << "}";
}

}  // namespace pbtest
