#pragma once

#include <map>
#include <string>
#include <vector>

#include "tessomar/math/vec2.h"

namespace pb {

// The hidden touch codes of the title's logo. The logo's rectangle is cut by
// its diagonals into four triangles (1 top, 2 bottom, 3 left, 4 right); each
// code is a sequence of those regions. A touch in the expected region moves a
// code on, any other region starts it over, a touch outside the logo changes
// nothing.
class SecretCode {
public:
    using Codes = std::map<std::string, std::vector<int>>;

    // The codes of the build (only "DEBUG").
    static const Codes& buildCodes();

    explicit SecretCode(Codes codes = buildCodes());

    // The region of a point of the rectangle whose top centre is `topCentre`;
    // 0 outside it.
    static int region(const tessomar::vec2& topCentre, double width, double height,
                      const tessomar::vec2& point);

    // Counts a touch in a region; returns the names of the codes it completed.
    std::vector<std::string> touch(int region);
    // Every code back at its first element.
    void reset();
    // 1-based position each code expects next.
    int position(const std::string& code) const;

private:
    Codes codes_;
    std::map<std::string, std::size_t> next_;  // 0-based
};

}  // namespace pb
